#include "screens/admin/ServerEditBindings.h"

#include <QLocale>

namespace kestrov::ServerEditBindings {

qint64 integer(const QString& text, qint64 current)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? QStringView(text).mid(1) : text;
    if (digits.isEmpty() || !std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return current;
    // The C locale reads the sign and the digits alone, and says when the number does not fit.
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(text.startsWith(u'+') ? digits : QStringView(text), &ok);
    return ok ? value : current;
}

QString integerText(qint64 value)
{
    return QString::number(value);
}

std::optional<QString> optionalText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QString optionalTextText(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

QStringList list(const QString& text)
{
    QStringList pieces;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QString listText(const QStringList& value)
{
    return value.join(QStringLiteral(", "));
}

} // namespace kestrov::ServerEditBindings
