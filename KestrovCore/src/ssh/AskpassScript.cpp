#include "ssh/AskpassScript.h"

#include "ssh/PrivateTempFolder.h"

namespace kestrov::AskpassScript {

QByteArray contents()
{
    return QByteArrayLiteral("#!/bin/sh\nprintf '%s\\n' \"$KESTROV_SSH_PASSWORD\"");
}

std::expected<QString, QString> make(const QString& prefix)
{
    return PrivateTempFolder::writeFile(PrivateTempFolder::uniqueName(prefix, QStringLiteral(".sh")), contents(),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment
childEnvironment(const QProcessEnvironment& base, const QString& scriptPath, const QString& password)
{
    QProcessEnvironment environment = base;
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("SSH_ASKPASS"), scriptPath);
    environment.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    environment.insert(QString::fromLatin1(passwordVariable), password);
    return environment;
}

} // namespace kestrov::AskpassScript
