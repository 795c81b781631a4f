#include "json/ISODate.h"

#include "text/CheckedNumber.h"

#include <cmath>

namespace kestrov {

namespace {

std::optional<int> digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<int> zoneOffsetSeconds(QStringView zone)
{
    if (zone == u"Z")
        return 0;
    if (zone.size() != 6 || (zone[0] != u'+' && zone[0] != u'-') || zone[3] != u':')
        return std::nullopt;
    const auto hours = digits(zone, 1, 2);
    const auto minutes = digits(zone, 4, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    const int offset = *hours * 3600 + *minutes * 60;
    return zone[0] == u'-' ? -offset : offset;
}

} // namespace

QString isoDateText(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch(), Qt::UTC);
    return whole.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseISODate(QStringView text)
{
    if (text.size() < 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':')
        return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    const auto offset = zoneOffsetSeconds(text.mid(19));
    if (!year || !month || !day || !hour || !minute || !second || !offset)
        return std::nullopt;

    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::OffsetFromUTC, *offset);
    return local.toUTC();
}

std::optional<QDateTime> dateFromSecondsSince1970(double seconds)
{
    const auto msecs = checkedInt64(std::round(seconds * 1000.0));
    if (!msecs)
        return std::nullopt;
    // Only the years a file's date text can hold (four digits): a time beyond them would be written to the
    // snapshot cache in a form that never reads back, and the whole cache would be lost with it.
    QDateTime date = QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
        return std::nullopt;
    return date;
}

} // namespace kestrov
