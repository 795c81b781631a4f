#include "mail/NarrativeSanitizer.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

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

// Properties that only colour, weigh, size or space text inside its own box: nothing here places an element
// over the rest of the mail or takes a function value.
const QSet<QString>& allowedProperties()
{
    static const QSet<QString> names{u"color"_s,        u"background-color"_s, u"font-weight"_s,   u"font-style"_s,
                                     u"font-size"_s,    u"line-height"_s,      u"text-align"_s,    u"text-decoration"_s,
                                     u"margin"_s,       u"margin-top"_s,       u"margin-bottom"_s, u"margin-left"_s,
                                     u"margin-right"_s, u"padding"_s,          u"padding-top"_s,   u"padding-bottom"_s,
                                     u"padding-left"_s, u"padding-right"_s};
    return names;
}

// A plain value: words, numbers, units, percentages and hex colours. Everything that can make CSS load or
// hide something goes with it: a backslash (escapes spell url( without its letters), a parenthesis (every
// function), a slash (comments), quotes, "&" (an entity the mail reader decodes into any of those), "!".
bool plainValue(QStringView value)
{
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' '
            || u == u'#' || u == u'%' || u == u'.' || u == u',' || u == u'-';
        if (!plain)
            return false;
    }
    return true;
}

// The declarations of `style` that pass, as they were written, joined by ";" (with the closing ";" when the
// style had one); empty when none passes.
QString allowedDeclarations(QStringView style)
{
    QStringList kept;
    for (const QStringView declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = declaration.first(colon).trimmed().toString().toLower();
        if (allowedProperties().contains(name) && plainValue(declaration.sliced(colon + 1).trimmed()))
            kept.append(declaration.trimmed().toString());
    }
    if (kept.isEmpty())
        return {};
    return kept.join(u';') + (style.trimmed().endsWith(u';') ? u";"_s : QString());
}

QString styleAttribute(QStringView attributes)
{
    static const QRegularExpression attribute(
        uR"re(([A-Za-z_:][-A-Za-z0-9_:.]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re"_s);
    for (auto match = attribute.globalMatch(attributes); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(1).compare(u"style"_s, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = allowedDeclarations(found.captured(2) + found.captured(3) + found.captured(4));
        return value.isEmpty() ? QString() : u" style=\""_s + value + u'"';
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
