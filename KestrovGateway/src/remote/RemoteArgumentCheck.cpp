#include "remote/RemoteArgumentCheck.h"

namespace kestrov::RemoteArgumentCheck {

namespace {

constexpr qsizetype longestUnitName = 255;

bool isUnitNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u':' || u == u'_'
        || u == u'.' || u == u'\\' || u == u'@' || u == u'-';
}

QString quotedForMessage(QStringView value)
{
    return u'"' + value.toString() + u'"';
}

} // namespace

std::optional<QString> destinationProblem(QStringView host)
{
    const QString prefix = QStringLiteral("Refused the SSH destination %1: ").arg(quotedForMessage(host));
    if (host.isEmpty())
        return QStringLiteral("Refused an empty SSH destination.");
    if (host.startsWith(u'-'))
        return prefix + QStringLiteral("it begins with \"-\", which ssh would take for an option.");
    for (const QChar c : host) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return prefix + QStringLiteral("it contains white space or a control character.");
    }
    return std::nullopt;
}

std::optional<QString> unitNameProblem(QStringView unit)
{
    const QString prefix = QStringLiteral("Refused the unit name %1: ").arg(quotedForMessage(unit));
    if (unit.isEmpty())
        return QStringLiteral("Refused an empty unit name.");
    if (unit.size() > longestUnitName)
        return prefix + QStringLiteral("it is longer than 255 characters.");
    if (unit.startsWith(u'-'))
        return prefix + QStringLiteral("it begins with \"-\", which systemctl would take for an option.");
    for (const QChar c : unit) {
        if (!isUnitNameCharacter(c))
            return prefix + QStringLiteral("a unit name holds only ASCII letters, digits and \":_.\\@-\".");
    }
    return std::nullopt;
}

} // namespace kestrov::RemoteArgumentCheck
