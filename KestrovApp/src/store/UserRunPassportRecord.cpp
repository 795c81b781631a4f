#include "store/UserRunPassportRecord.h"

#include "text/TextRules.h"

namespace kestrov {

namespace {

QString userKey(const QString& username)
{
    return TextRules::trimmed(username).toString().toLower();
}

} // namespace

QString UserRunPassportRecord::processID(const QString& username, const QString& serverName, qint64 pid)
{
    return QStringLiteral("%1|%2|pid:%3").arg(userKey(username), serverName, QString::number(pid));
}

QString UserRunPassportRecord::runID(const QString& username, const QString& serverName, const QString& runName)
{
    return QStringLiteral("%1|%2|run:%3").arg(userKey(username), serverName, runName.toLower());
}

} // namespace kestrov
