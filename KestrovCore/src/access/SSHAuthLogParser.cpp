#include "access/SSHAuthLogParser.h"

#include "json/ISODate.h"
#include "network/IPGeoClassifier.h"
#include "text/TextRules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrov {

namespace {

constexpr qint64 defaultSSHPort = 22;
constexpr qint64 secondsPerDay = 86400;

// Unicode properties give \w, \d, \s and \S the Unicode meaning the patterns were written for.
// optimize() compiles at once, so the shared instances are complete before any thread matches.
QRegularExpression compiled(const char* pattern)
{
    QRegularExpression expression(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

// A client chooses its user name and banner, and sshd writes them before the address it appends
// itself, so a name may carry a false "from <address> port <n>". The greedy ".*" before the address
// makes every expression take the last one on the line: the peer sshd saw.
struct Expressions {
    QRegularExpression failed
        = compiled(R"re(Failed \S+ for (?:invalid user )?(.+) from (?:\[)?([\da-fA-F:.]+)(?:\])? port (\d+))re");
    QRegularExpression accept = compiled(R"re(Accepted \S+ for (.+) from (?:\[)?([\da-fA-F:.]+)(?:\])? port (\d+))re");
    QRegularExpression invalid
        = compiled(R"re(Invalid user (.+) from (?:\[)?([\da-fA-F:.]+)(?:\])?(?:\s+port\s+(\d+))?)re");
    QRegularExpression probe = compiled(
        R"re((?:Did not receive identification string|Bad protocol version[^\n]*) from (?:\[)?([\da-fA-F:.]+)(?:\])?(?:\s+port\s+(\d+))?)re");
    // With a user name the port is required, so that no word of the name passes for the address.
    QRegularExpression preauthDropOfUser = compiled(
        R"re(Connection (?:closed|reset) by authenticating user .+ (?:\[)?([\da-fA-F:.]+)(?:\])?\s+port\s+(\d+)[^\n]*\[preauth\])re");
    QRegularExpression preauthDrop = compiled(
        R"re(Connection (?:closed|reset) by (?:\[)?([\da-fA-F:.]+)(?:\])?(?:\s+port\s+(\d+))?[^\n]*\[preauth\])re");
};

const Expressions& expressions()
{
    static const Expressions instance;
    return instance;
}

// One kind of event from one address, as the lines so far add up.
struct Accumulator {
    QString type;
    QString address;
    QString user;
    qint64 port = defaultSSHPort;
    qint64 count = 0;
    std::optional<QDateTime> firstSeen;
    std::optional<QDateTime> lastSeen;
    QString rawLine;
};

// The time of the line being read, found once and only when a pattern matched.
class LineTime {
public:
    LineTime(QStringView line, const QDateTime& now)
        : m_line(line)
        , m_now(now)
    {
    }

    const std::optional<QDateTime>& get()
    {
        if (!m_time)
            m_time = parseLineTimestamp(m_line, m_now);
        return *m_time;
    }

private:
    QStringView m_line;
    const QDateTime& m_now;
    std::optional<std::optional<QDateTime>> m_time;
};

void bump(QHash<QString, Accumulator>& accumulators,
          const QRegularExpression& expression,
          const QString& type,
          QStringView line,
          LineTime& lineTime)
{
    const QRegularExpressionMatch match = expression.match(line);
    if (!match.hasMatch())
        return;
    // Three groups: user, address, port; two: address, port.
    const bool withUser = expression.captureCount() >= 3;
    const int addressGroup = withUser ? 2 : 1;
    const int portGroup = addressGroup + 1;
    const QString user = withUser && match.hasCaptured(1) ? match.captured(1) : QStringLiteral("—");
    const QString address = match.captured(addressGroup);
    qint64 port = defaultSSHPort;
    if (match.hasCaptured(portGroup)) {
        if (const auto read = TextRules::readInt64(match.capturedView(portGroup)))
            port = *read;
    }
    const std::optional<QDateTime>& time = lineTime.get();

    const QString key = type + u'-' + address;
    auto it = accumulators.find(key);
    if (it == accumulators.end()) {
        accumulators.insert(key, Accumulator{type, address, user, port, 1, time, time, line.toString()});
        return;
    }
    it->count += 1;
    it->user = user;
    it->port = port;
    it->rawLine = line.toString();
    if (time) {
        if (!it->firstSeen || *it->firstSeen > *time)
            it->firstSeen = time;
        if (!it->lastSeen || *it->lastSeen < *time)
            it->lastSeen = time;
    }
}

// "MMM d HH:mm:ss" as a syslog line begins, in English; a fraction after the seconds is dropped.
struct SyslogTime {
    int month = 0;
    int day = 0;
    QTime time;
};

bool isASCIIDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One or two ASCII digits.
std::optional<int> readSmallNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), isASCIIDigit))
        return std::nullopt;
    return text.toInt();
}

std::optional<SyslogTime> readSyslogTime(QStringView month, QStringView day, QStringView clock)
{
    static constexpr std::array<const char16_t*, 12> months
        = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    SyslogTime result;
    for (int i = 0; i < 12; ++i) {
        if (month == QStringView(months[static_cast<size_t>(i)]))
            result.month = i + 1;
    }
    const auto dayNumber = readSmallNumber(day);
    if (result.month == 0 || !dayNumber)
        return std::nullopt;
    result.day = *dayNumber;
    // The journal's short-precise form writes microseconds after the seconds.
    const qsizetype dot = clock.indexOf(u'.');
    if (dot >= 0) {
        const QStringView fraction = clock.sliced(dot + 1);
        if (fraction.isEmpty() || !std::all_of(fraction.begin(), fraction.end(), isASCIIDigit))
            return std::nullopt;
        clock = clock.first(dot);
    }
    const QList<QStringView> parts = clock.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    const auto hour = readSmallNumber(parts[0]);
    const auto minute = readSmallNumber(parts[1]);
    const auto second = readSmallNumber(parts[2]);
    if (!hour || !minute || !second)
        return std::nullopt;
    result.time = QTime(*hour, *minute, *second);
    if (!result.time.isValid())
        return std::nullopt;
    return result;
}

std::optional<QDateTime> syslogDate(const SyslogTime& time, int year)
{
    const QDate date(year, time.month, time.day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, time.time, Qt::UTC);
}

// An RFC 3339 date-time, with or without a fraction of a second (kept to the millisecond).
std::optional<QDateTime> readRFC3339(QStringView piece)
{
    constexpr qsizetype wholeSecondsLength = 19; // 2026-03-01T08:15:30
    if (piece.size() <= wholeSecondsLength || piece[wholeSecondsLength] != u'.')
        return parseISODate(piece);
    qsizetype end = wholeSecondsLength + 1;
    while (end < piece.size() && isASCIIDigit(piece[end]))
        ++end;
    const QStringView fraction = piece.sliced(wholeSecondsLength + 1, end - wholeSecondsLength - 1);
    if (fraction.isEmpty())
        return std::nullopt;
    QString wholeSeconds = piece.first(wholeSecondsLength).toString();
    wholeSeconds += piece.sliced(end);
    const auto date = parseISODate(wholeSeconds);
    if (!date)
        return std::nullopt;
    int milliseconds = 0;
    for (qsizetype i = 0; i < 3; ++i)
        milliseconds = milliseconds * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    return date->addMSecs(milliseconds);
}

} // namespace

double sshAuthThreatScore(QStringView type, qint64 count)
{
    double base = 0.0;
    if (type == u"invalid_user")
        base = 0.75;
    else if (type == u"failed")
        base = 0.55;
    else if (type == u"probe")
        base = 0.4;
    const double attempts = static_cast<double>(std::max<qint64>(count, 1));
    return std::min(base + std::min(0.1 * std::log10(attempts), 0.3), 1.0);
}

std::optional<QDateTime> parseLineTimestamp(QStringView line, const QDateTime& now)
{
    const QList<QStringView> pieces = line.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    if (auto date = readRFC3339(pieces[0]))
        return date;
    if (pieces.size() < 3)
        return std::nullopt; // "Mar 1" alone is no syslog time
    const auto time = readSyslogTime(pieces[0], pieces[1], pieces[2]);
    if (!time)
        return std::nullopt;
    const int year = now.toUTC().date().year();
    const auto date = syslogDate(*time, year);
    if (!date)
        return std::nullopt;
    if (now.msecsTo(*date) > secondsPerDay * 1000)
        return syslogDate(*time, year - 1);
    return date;
}

QList<SSHAuthEvent> parseSSHAuthLog(QStringView log, const QDateTime& now)
{
    static const QString failedType = QStringLiteral("failed");
    static const QString successType = QStringLiteral("success");
    static const QString invalidUserType = QStringLiteral("invalid_user");
    static const QString probeType = QStringLiteral("probe");
    const Expressions& e = expressions();

    QHash<QString, Accumulator> accumulators;
    for (const QStringView line : log.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"__KESTROV"))
            continue;
        LineTime time(line, now);
        // One line may count towards several kinds.
        if (line.contains(u"Failed"))
            bump(accumulators, e.failed, failedType, line, time);
        if (line.contains(u"Accepted"))
            bump(accumulators, e.accept, successType, line, time);
        if (line.contains(u"Invalid user"))
            bump(accumulators, e.invalid, invalidUserType, line, time);
        if (line.contains(u"Did not receive identification string") || line.contains(u"Bad protocol version"))
            bump(accumulators, e.probe, probeType, line, time);
        if (line.contains(u"[preauth]") && !line.contains(u"invalid user")
            && (line.contains(u"Connection closed by") || line.contains(u"Connection reset by"))) {
            const bool ofUser = line.contains(u"by authenticating user ");
            bump(accumulators, ofUser ? e.preauthDropOfUser : e.preauthDrop, probeType, line, time);
        }
    }

    QList<SSHAuthEvent> events;
    events.reserve(accumulators.size());
    for (auto it = accumulators.cbegin(); it != accumulators.cend(); ++it) {
        const Accumulator& a = it.value();
        const IPGeoClassifier::Geo geo = classifyRemoteAddr(a.address);
        SSHAuthEvent event;
        event.id = it.key();
        event.type = a.type;
        event.remoteIP = a.address;
        event.user = a.user;
        event.port = a.port;
        event.lat = geo.lat;
        event.lon = geo.lon;
        event.countryCode = geo.countryCode;
        event.countryName = geo.countryName;
        event.asnLabel = geo.label;
        event.threatScore = sshAuthThreatScore(a.type, a.count);
        event.attemptCount = a.count;
        event.firstSeen = a.firstSeen;
        event.lastSeen = a.lastSeen;
        event.rawLine = a.rawLine;
        events.append(std::move(event));
    }
    std::sort(events.begin(), events.end(), [](const SSHAuthEvent& a, const SSHAuthEvent& b) {
        if (a.threatScore != b.threatScore)
            return a.threatScore > b.threatScore;
        return a.id < b.id;
    });
    if (events.size() > maximumSSHAuthEvents)
        events.resize(maximumSSHAuthEvents);
    return events;
}

} // namespace kestrov
