#include "design/format/ODFmt.h"

#include "design/tokens/ODColor.h"
#include "text/CheckedNumber.h"
#include "text/NumberText.h"
#include "text/TextRules.h"

#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrov {

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

QString firstCharacter(QStringView text)
{
    return text.first(TextRules::charactersEnd(text, 1)).toString();
}

bool isNameSeparator(QChar c)
{
    return c == u'.' || c == u'_' || c == u' ' || c == u'-';
}

} // namespace

QString ODFmt::uptime(double seconds)
{
    const std::optional<qint64> s = checkedInt64(seconds);
    if (!s)
        return dash.toString();
    const qint64 t = std::max<qint64>(*s, 0);
    if (t >= 86400)
        return number(t / 86400) + QStringLiteral("d ") + number(t % 86400 / 3600) + u'h';
    if (t >= 3600)
        return number(t / 3600) + QStringLiteral("h ") + number(t % 3600 / 60) + u'm';
    return number(t % 3600 / 60) + u'm';
}

QString ODFmt::ago(const QDateTime& date, const QDateTime& now)
{
    if (!date.isValid() || !now.isValid())
        return dash.toString();
    const qint64 s = std::max<qint64>(date.msecsTo(now) / 1000, 0);
    if (s < 60)
        return number(s) + QStringLiteral("s ago");
    if (s < 3600)
        return number(s / 60) + QStringLiteral(" min ago");
    if (s < 86400)
        return number(s / 3600) + QStringLiteral("h ago");
    return number(s / 86400) + QStringLiteral("d ago");
}

QString ODFmt::ago(const QDateTime& date)
{
    return ago(date, QDateTime::currentDateTimeUtc());
}

QString ODFmt::percent(double share)
{
    if (!std::isfinite(share))
        return dash.toString();
    if (share <= 0)
        return QStringLiteral("0");
    return number(static_cast<qint64>(std::round(std::min(share, 999.0))));
}

QString ODFmt::bytes(qint64 count)
{
    if (count < 1024)
        return number(count) + QStringLiteral(" B");
    if (count < 1048576)
        return fixedDecimalText(double(count) / 1024.0, 0) + QStringLiteral(" KB");
    if (count < 1073741824)
        return fixedDecimalText(double(count) / 1048576.0, 1) + QStringLiteral(" MB");
    return fixedDecimalText(double(count) / 1073741824.0, 1) + QStringLiteral(" GB");
}

QString ODFmt::eta(std::optional<double> seconds)
{
    if (!seconds || !(*seconds > 0))
        return dash.toString();
    const std::optional<qint64> s = checkedInt64(*seconds);
    if (!s)
        return dash.toString();
    if (*s < 3600)
        return number(std::max<qint64>(1, *s / 60)) + u'm';
    return number(*s / 3600) + QStringLiteral("h ") + number(*s % 3600 / 60) + u'm';
}

QString ODFmt::clock(const QDateTime& date)
{
    if (!date.isValid())
        return dash.toString();
    return QLocale().toString(date.toLocalTime(), QStringLiteral("HH:mm:ss"));
}

QString ODFmt::dayClock(const QDateTime& date)
{
    if (!date.isValid())
        return dash.toString();
    return QLocale().toString(date.toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

QString ODFmt::initials(const QString& name)
{
    const QList<QStringView> parts = TextRules::splitRuns(name, isNameSeparator);
    if (parts.size() >= 2)
        return (firstCharacter(parts[0]) + firstCharacter(parts[1])).toUpper();
    return firstCharacter(name).toUpper();
}

ODGradient ODFmt::avatarGradient(const QString& name)
{
    static constexpr std::array<std::pair<QColor, QColor>, 6> pairs{{
        {ODColor::teal, ODColor::tealDeep},
        {ODColor::purple, ODColor::violetSoft},
        {ODColor::amber, ODColor::amberDeep},
        {ODColor::pink, ODColor::pinkDeep},
        {ODColor::textTertiary, ODColor::textDim},
        {ODColor::blue, ODColor::blueDeep},
    }};
    // The hash is unsigned, so every value has an index; its seed changes from process to process.
    const auto& [first, second] = pairs[qHash(name, QHashSeed::globalSeed()) % pairs.size()];
    return ODGradient::linear({first, second}, QPointF(0, 0), QPointF(1, 1));
}

QList<double> ODFmt::normalized(const QList<double>& values)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const double span = hi - lo;
    QList<double> scaled;
    scaled.reserve(values.size());
    for (double v : values) {
        if (!std::isfinite(v))
            scaled.append(std::numeric_limits<double>::quiet_NaN());
        else
            scaled.append(span > 0.000001 ? (v - lo) / span : 0.5);
    }
    return scaled;
}

} // namespace kestrov
