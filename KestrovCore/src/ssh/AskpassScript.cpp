#include "ssh/AskpassScript.h"

#include "ssh/PrivateTempFolder.h"

#include <QCoreApplication>

namespace kestrov::AskpassScript {

QByteArray contents()
{
    // ssh runs the script directly, so its parent is the ssh that asks; that ssh's parent must be the
    // program. The prompt is ssh's own "user@host's password: " or a server's keyboard-interactive
    // "Password: ".
    return QByteArrayLiteral(
        "#!/bin/sh\n"
        "case $1 in *[Pp]assword:|*[Pp]assword:\\ ) ;; *) exit 1 ;; esac\n"
        "[ -n \"$KESTROV_SSH_PARENT\" ] && [ \"$(ps -o ppid= -p \"$PPID\" 2>/dev/null | tr -d ' ')\" "
        "= \"$KESTROV_SSH_PARENT\" ] || exit 1\n"
        "printf '%s\\n' \"$KESTROV_SSH_PASSWORD\"");
}

QString parentValue()
{
    return QString::number(QCoreApplication::applicationPid());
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
    environment.insert(QString::fromLatin1(parentVariable), parentValue());
    return environment;
}

} // namespace kestrov::AskpassScript
