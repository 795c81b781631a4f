#include "ssh/AskpassScript.h"

#include "json/UUIDText.h"
#include "ssh/PrivateTempFolder.h"

#include <QUuid>

namespace kestrov::AskpassScript {

QByteArray contents()
{
    return QByteArrayLiteral("#!/bin/sh\nprintf '%s\\n' \"$KESTROV_SSH_PASSWORD\"");
}

std::expected<QString, QString> make(const QString& prefix)
{
    const QString name = prefix + uuidText(QUuid::createUuid()) + QStringLiteral(".sh");
    return PrivateTempFolder::writeFile(name, contents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace kestrov::AskpassScript
