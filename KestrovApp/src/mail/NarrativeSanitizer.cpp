#include "mail/NarrativeSanitizer.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace kestrov::NarrativeSanitizer {

namespace {

using namespace Qt::StringLiterals;

const QSet<QString>& allowedElements()
{
    static const QSet<QString> names{u"p"_s,    u"br"_s,  u"em"_s,         u"strong"_s, u"b"_s,
                                     u"i"_s,    u"u"_s,   u"ul"_s,         u"ol"_s,     u"li"_s,
                                     u"code"_s, u"pre"_s, u"blockquote"_s, u"span"_s,   u"div"_s};
    return names;
}

// Elements whose content is no text a reader should see.
const QSet<QString>& droppedWithContent()
{
    static const QSet<QString> names{u"script"_s, u"style"_s, u"iframe"_s, u"object"_s, u"form"_s};
    return names;
}

bool isVoid(const QString& name)
{
    return name == u"br"_s;
}

// A style that fetches or runs nothing.
bool safeStyle(QStringView style)
{
    for (const QStringView banned : {u"url(", u"expression", u"@import"}) {
        if (style.contains(banned, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString styleAttribute(QStringView attributes)
{
    static const QRegularExpression attribute(
        uR"re(([A-Za-z_:][-A-Za-z0-9_:.]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re"_s);
    for (auto match = attribute.globalMatch(attributes); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(1).compare(u"style"_s, Qt::CaseInsensitive) != 0)
            continue;
        QString value = found.captured(2) + found.captured(3) + found.captured(4);
        if (!safeStyle(value))
            return {};
        value.replace(u'&', u"&amp;"_s).replace(u'"', u"&quot;"_s);
        return u" style=\""_s + value + u'"';
    }
    return {};
}

} // namespace

QString sanitized(QStringView html)
{
    static const QRegularExpression tag(uR"(\A<(/?)([A-Za-z][A-Za-z0-9]*)([\s/][^<>]*)?>)"_s);
    QString out;
    out.reserve(html.size());
    QList<QString> open;
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'>') {
            out += u"&gt;"_s;
            ++i;
            continue;
        }
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }
        if (html.sliced(i).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const QRegularExpressionMatch match = tag.match(html.sliced(i));
        if (!match.hasMatch()) {
            out += u"&lt;"_s;
            ++i;
            continue;
        }
        i += match.capturedLength(0);
        const bool closing = !match.capturedView(1).isEmpty();
        const QString name = match.captured(2).toLower();
        QStringView attributes = match.capturedView(3);
        const bool selfClosing = attributes.trimmed().endsWith(u'/');
        if (droppedWithContent().contains(name)) {
            if (!closing && !selfClosing) {
                static const QRegularExpression end(u"</\\s*(script|style|iframe|object|form)\\b[^>]*>"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
                QRegularExpressionMatch found;
                qsizetype from = i;
                i = html.size();
                for (auto it = end.globalMatch(html.sliced(from)); it.hasNext();) {
                    found = it.next();
                    if (found.captured(1).toLower() == name) {
                        i = from + found.capturedEnd(0);
                        break;
                    }
                }
            }
            continue;
        }
        if (!allowedElements().contains(name))
            continue;
        if (isVoid(name)) {
            if (!closing)
                out += u"<br>"_s;
            continue;
        }
        if (closing) {
            // Only an element that is open closes, and the ones opened inside it with it.
            const qsizetype at = open.lastIndexOf(name);
            if (at < 0)
                continue;
            while (open.size() > at)
                out += u"</"_s + open.takeLast() + u'>';
            continue;
        }
        if (selfClosing)
            attributes.chop(1);
        out += u'<' + name + styleAttribute(attributes) + u'>';
        if (selfClosing)
            out += u"</"_s + name + u'>';
        else
            open.append(name);
    }
    while (!open.isEmpty())
        out += u"</"_s + open.takeLast() + u'>';
    return out;
}

} // namespace kestrov::NarrativeSanitizer
