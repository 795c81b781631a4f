#include "text/ShellQuote.h"

namespace kestrov::ShellQuote {

QString quoted(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    for (const QChar c : value) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    out += u'\'';
    return out;
}

bool needsQuoting(QStringView value)
{
    if (value.isEmpty())
        return true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'@' || u == u'%' || u == u'+' || u == u'=' || u == u':' || u == u',' || u == u'.' || u == u'/'
            || u == u'-';
        if (!plain)
            return true;
    }
    return false;
}

QString quotedIfNeeded(QStringView value)
{
    return needsQuoting(value) ? quoted(value) : value.toString();
}

QString quotedPath(QStringView path)
{
    const QString home = QStringLiteral("\"$HOME\"");
    if (path == u"~")
        return home;
    if (path.startsWith(u"~/"))
        return home + quoted(path.sliced(1));
    return quoted(path);
}

QString quotedPathIfNeeded(QStringView path)
{
    return needsQuoting(path) ? quotedPath(path) : path.toString();
}

} // namespace kestrov::ShellQuote
