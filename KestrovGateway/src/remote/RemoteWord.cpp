#include "remote/RemoteWord.h"

#include "text/ShellQuote.h"

namespace kestrov::RemoteWord {

QString path(QStringView path)
{
    if (path == u"~")
        return path.toString();
    if (path.startsWith(u"~/")) {
        const QStringView rest = path.mid(2);
        return QStringLiteral("~/") + (rest.isEmpty() ? QString() : ShellQuote::quotedIfNeeded(rest));
    }
    return ShellQuote::quotedIfNeeded(path);
}

} // namespace kestrov::RemoteWord
