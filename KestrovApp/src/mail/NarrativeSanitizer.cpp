#include "mail/NarrativeSanitizer.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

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

// How a declaration's value is checked.
enum class ValueRule {
    plain, // colours and keywords that only paint or weigh text
    fontSize, // one absolute size, bounded: a relative one would grow with every element nested in another
    lineHeight, // a bounded factor or length
    spacing, // one to four bounded lengths, none negative
    oneSpacing, // one bounded length, not negative
};

// Properties that only colour, weigh, size or space text inside its own box. Nothing here places an element
// elsewhere (position, float, transform, negative margins), paints a background that could lie over the rest of
// the mail, or takes a function value; the sizes are bounded, so the narrative keeps its place in the flow and
// stays about as large as its text.
const QHash<QString, ValueRule>& allowedProperties()
{
    static const QHash<QString, ValueRule> rules{
        {u"color"_s, ValueRule::plain},
        {u"font-weight"_s, ValueRule::plain},
        {u"font-style"_s, ValueRule::plain},
        {u"text-align"_s, ValueRule::plain},
        {u"text-decoration"_s, ValueRule::plain},
        {u"font-size"_s, ValueRule::fontSize},
        {u"line-height"_s, ValueRule::lineHeight},
        {u"margin"_s, ValueRule::spacing},
        {u"padding"_s, ValueRule::spacing},
        {u"margin-top"_s, ValueRule::oneSpacing},
        {u"margin-bottom"_s, ValueRule::oneSpacing},
        {u"margin-left"_s, ValueRule::oneSpacing},
        {u"margin-right"_s, ValueRule::oneSpacing},
        {u"padding-top"_s, ValueRule::oneSpacing},
        {u"padding-bottom"_s, ValueRule::oneSpacing},
        {u"padding-left"_s, ValueRule::oneSpacing},
        {u"padding-right"_s, ValueRule::oneSpacing},
    };
    return rules;
}

constexpr double largestFontPx = 32;
constexpr double largestLineFactor = 3;
constexpr double largestLinePx = 48;
constexpr double largestSpacingPx = 32;
// What an em or rem stands for when a length is bounded: the mail reader's usual text size.
constexpr double emPx = 16;

// A length without a sign, in CSS pixels; a bare 0 is one. Units that hang on the size of something else than
// the text (%, vh, vw) are none.
std::optional<double> lengthPx(QStringView token, bool unitless)
{
    static const QRegularExpression length(uR"(\A(\d{1,4}(?:\.\d{1,4})?|\.\d{1,4})(px|pt|em|rem)?\z)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = length.match(token);
    if (!match.hasMatch())
        return std::nullopt;
    const double number = match.capturedView(1).toDouble();
    const QString unit = match.captured(2).toLower();
    if (unit.isEmpty())
        return unitless || number == 0 ? std::optional(number) : std::nullopt;
    if (unit == u"pt"_s)
        return number * 4 / 3;
    if (unit == u"em"_s || unit == u"rem"_s)
        return number * emPx;
    return number;
}

bool allowedValue(ValueRule rule, QStringView value)
{
    const QList<QStringView> tokens = value.split(u' ', Qt::SkipEmptyParts);
    const auto within = [](std::optional<double> px, double largest) { return px && *px <= largest; };
    switch (rule) {
    case ValueRule::plain:
        return true;
    case ValueRule::fontSize: {
        static const QSet<QString> absolute{u"xx-small"_s, u"x-small"_s, u"small"_s,
                                            u"medium"_s,   u"large"_s,   u"x-large"_s};
        if (tokens.size() != 1)
            return false;
        if (absolute.contains(tokens.first().toString().toLower()))
            return true;
        const bool relative = tokens.first().endsWith(u"em"_s, Qt::CaseInsensitive);
        return !relative && within(lengthPx(tokens.first(), false), largestFontPx);
    }
    case ValueRule::lineHeight:
        if (tokens.size() != 1)
            return false;
        if (tokens.first().compare(u"normal"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (const std::optional<double> factor = lengthPx(tokens.first(), true);
            factor && tokens.first().back().isDigit())
            return *factor <= largestLineFactor;
        return within(lengthPx(tokens.first(), false), largestLinePx);
    case ValueRule::spacing:
    case ValueRule::oneSpacing:
        if (tokens.isEmpty() || tokens.size() > (rule == ValueRule::spacing ? 4 : 1))
            return false;
        return std::ranges::all_of(
            tokens, [&within](QStringView token) { return within(lengthPx(token, false), largestSpacingPx); });
    }
    return false;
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
        const QStringView value = declaration.sliced(colon + 1).trimmed();
        const auto rule = allowedProperties().constFind(name);
        if (rule != allowedProperties().cend() && plainValue(value) && allowedValue(*rule, value))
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
