#include "mail/MailAddresses.h"

#include "text/TextRules.h"

#include <algorithm>
#include <optional>

namespace kestrov::MailAddresses {

namespace {

using namespace Qt::StringLiterals;

constexpr qsizetype longestLocalPart = 64;
constexpr qsizetype longestDomain = 253;
constexpr qsizetype longestLabel = 63;

// A tab is a blank between words; every other control character, and the two Unicode line breaks, end a line.
bool isControl(QChar c)
{
    return (c.category() == QChar::Other_Control && c != u'\t') || c.category() == QChar::Separator_Line
        || c.category() == QChar::Separator_Paragraph;
}

std::optional<QChar> firstControl(QStringView text)
{
    const auto found = std::ranges::find_if(text, isControl);
    return found == text.end() ? std::nullopt : std::optional(*found);
}

QString codePoint(QChar c)
{
    return u"U+"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

QString controlFault(QChar c)
{
    return u"holds a control character ("_s + codePoint(c)
        + u"); a line break or any other control character is never part of a mail address"_s;
}

// A character of an atom (RFC 5322 atext), with the non-ASCII letters of internationalised addresses.
bool isAtomCharacter(QChar c)
{
    if (c.unicode() > 0x7f)
        return !c.isSpace();
    return c.isLetterOrNumber() || u"!#$%&'*+-/=?^_`{|}~"_s.contains(c);
}

bool isDotAtom(QStringView text)
{
    if (text.isEmpty())
        return false;
    return std::ranges::all_of(text.split(u'.'), [](QStringView atom) {
        return !atom.isEmpty() && std::ranges::all_of(atom, isAtomCharacter);
    });
}

bool isDomain(QStringView domain)
{
    if (domain.isEmpty() || domain.size() > longestDomain)
        return false;
    return std::ranges::all_of(domain.split(u'.'), [](QStringView label) {
        const auto labelCharacter
            = [](QChar c) { return c.unicode() > 0x7f ? !c.isSpace() : c.isLetterOrNumber() || c == u'-'; };
        return !label.isEmpty() && label.size() <= longestLabel && !label.startsWith(u'-') && !label.endsWith(u'-')
            && std::ranges::all_of(label, labelCharacter);
    });
}

bool isAddrSpec(QStringView text)
{
    const qsizetype at = text.lastIndexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView local = text.first(at);
    return local.size() <= longestLocalPart && isDotAtom(local) && isDomain(text.sliced(at + 1));
}

// Where the quoted string that opens at `from` closes, past its closing quote; none when it never does.
std::optional<qsizetype> quotedEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            return i + 1;
    }
    return std::nullopt;
}

// A display name: words and quoted strings, with blanks between them. A word holds none of the characters that
// have a meaning of their own in an address line.
bool isDisplayName(QStringView name)
{
    static const QString specials = u"()<>[]:;@\\,\""_s;
    qsizetype i = 0;
    while (i < name.size()) {
        if (name[i] == u' ' || name[i] == u'\t') {
            ++i;
        } else if (name[i] == u'"') {
            const std::optional<qsizetype> end = quotedEnd(name, i);
            if (!end)
                return false;
            i = *end;
        } else if (specials.contains(name[i])) {
            return false;
        } else {
            ++i;
        }
    }
    return true;
}

QString notAnAddress(QStringView entry)
{
    return u"\u201C"_s + entry.toString() + u"\u201D is not a mail address like name@lab.example"_s;
}

} // namespace

QStringList entries(QStringView text)
{
    QStringList out;
    const auto take = [&out](QStringView piece) {
        const QStringView entry = TextRules::trimmedSpacesAndTabs(piece);
        if (!entry.isEmpty())
            out << entry.toString();
    };
    qsizetype start = 0;
    bool inAngles = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            // An unclosed quote takes the rest of the text: its commas belong to it.
            i = quotedEnd(text, i).value_or(text.size()) - 1;
        } else if (c == u'<') {
            inAngles = true;
        } else if (c == u'>') {
            inAngles = false;
        } else if (c == u',' && !inAngles) {
            take(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    take(text.sliced(std::min(start, text.size())));
    return out;
}

std::expected<QString, QString> address(QStringView entry)
{
    if (const std::optional<QChar> control = firstControl(entry))
        return std::unexpected(u"The address "_s + controlFault(*control));
    const QStringView trimmed = TextRules::trimmedSpacesAndTabs(entry);
    if (!trimmed.endsWith(u'>')) {
        if (isAddrSpec(trimmed))
            return trimmed.toString();
        return std::unexpected(notAnAddress(trimmed));
    }
    // The angle brackets that close the entry hold the address; a "<" inside the quoted name is the name's.
    qsizetype open = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u'"') {
            const std::optional<qsizetype> end = quotedEnd(trimmed, i);
            if (!end)
                return std::unexpected(u"The quoted name of \u201C"_s + trimmed.toString() + u"\u201D is not closed"_s);
            i = *end - 1;
        } else if (trimmed[i] == u'<') {
            open = i;
            break;
        }
    }
    if (open < 0 || !isDisplayName(trimmed.first(open)))
        return std::unexpected(notAnAddress(trimmed));
    const QStringView inside = TextRules::trimmedSpacesAndTabs(trimmed.sliced(open + 1).chopped(1));
    if (!isAddrSpec(inside))
        return std::unexpected(notAnAddress(trimmed));
    return inside.toString();
}

std::expected<QStringList, QString> parse(QStringView text)
{
    if (const std::optional<QChar> control = firstControl(text))
        return std::unexpected(u"Recipients: the text "_s + controlFault(*control));
    QStringList addresses;
    for (const QString& entry : entries(text)) {
        const std::expected<QString, QString> one = address(entry);
        if (!one)
            return std::unexpected(u"Recipients: "_s + one.error());
        addresses << *one;
    }
    return addresses;
}

QStringList validAddresses(QStringView text)
{
    QStringList addresses;
    for (const QString& entry : entries(text)) {
        if (const std::expected<QString, QString> one = address(TextRules::trimmed(entry)))
            addresses << *one;
    }
    return addresses;
}

} // namespace kestrov::MailAddresses
