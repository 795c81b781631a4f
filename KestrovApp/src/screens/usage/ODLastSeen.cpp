#include "screens/usage/ODLastSeen.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace kestrov {

namespace {

constexpr qint64 secondsPerDay = 86400;
// Clock changes move local time by at most a few hours; a skipped time is looked past for this long.
constexpr int longestSkipMinutes = 180;

const QRegularExpression& stampPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(([A-Z][a-z]{2})\s+([A-Z][a-z]{2})\s+(\d{1,2})\s+(\d{2}:\d{2}:\d{2})\s+(\d{4}))"));
    return pattern;
}

constexpr std::array<QStringView, 7> weekdays{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr std::array<QStringView, 12> months{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

template <std::size_t N>
int indexOf(const std::array<QStringView, N>& names, QStringView name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return int(i);
    }
    return -1;
}

// The local moment `date` `time`, when the local clock shows it. Depending on the platform a time in a clock
// change's gap is refused or moved on by the gap's length; either way it is not the time asked for.
std::optional<QDateTime> shownLocally(const QDate& date, const QTime& time)
{
    const QDateTime moment(date, time, Qt::LocalTime);
    if (moment.isValid() && moment.date() == date && moment.time() == time)
        return moment;
    return std::nullopt;
}

// The first local moment at or after `date` `time` that the local clock shows: a time skipped by a clock change
// reads as the first minute after the gap.
std::optional<QDateTime> localMoment(const QDate& date, const QTime& time)
{
    if (const std::optional<QDateTime> exact = shownLocally(date, time))
        return exact;
    const QDateTime naive(date, QTime(time.hour(), time.minute()), Qt::UTC);
    for (int minute = 1; minute <= longestSkipMinutes; ++minute) {
        const QDateTime step = naive.addSecs(60 * qint64(minute));
        if (const std::optional<QDateTime> local = shownLocally(step.date(), step.time()))
            return local;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ODLastSeen::shortLabel() const
{
    if (!isSeen())
        return std::nullopt;
    const qint64 days = daysAgo;
    if (days <= 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days <= 6)
        return QString::number(days) + QStringLiteral("d ago");
    if (days <= 30)
        return QString::number(days / 7) + QStringLiteral("w ago");
    if (days <= 364)
        return QString::number(days / 30) + QStringLiteral("mo ago");
    return QString::number(days / 365) + QStringLiteral("y ago");
}

std::optional<QDateTime> ODLastSeenParser::readStamp(const QString& stamp)
{
    const QStringList parts = stamp.split(u' ');
    if (parts.size() != 5 || indexOf(weekdays, parts[0]) < 0)
        return std::nullopt;
    const int month = indexOf(months, parts[1]);
    if (month < 0)
        return std::nullopt;
    bool dayRead = false;
    bool yearRead = false;
    const int day = parts[2].toInt(&dayRead);
    const int year = parts[4].toInt(&yearRead);
    const QDate date(year, month + 1, day);
    const QTime time = QTime::fromString(parts[3], QStringLiteral("HH:mm:ss"));
    if (!dayRead || !yearRead || !date.isValid() || !time.isValid())
        return std::nullopt;
    return localMoment(date, time);
}

ODLastSeen ODLastSeenParser::parse(const std::optional<QString>& text, const QDateTime& now)
{
    if (!text || text->isEmpty())
        return ODLastSeen::unknown();
    const QRegularExpressionMatch match = stampPattern().match(*text);
    if (!match.hasMatch())
        return ODLastSeen::unknown();
    const QString stamp
        = match.captured(0).split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts).join(u' ');
    const std::optional<QDateTime> moment = readStamp(stamp);
    if (!moment)
        return ODLastSeen::unknown();
    const qint64 elapsed = std::max<qint64>(0, moment->secsTo(now));
    return ODLastSeen::seen(*moment, elapsed / secondsPerDay);
}

} // namespace kestrov
