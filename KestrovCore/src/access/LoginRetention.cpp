#include "access/LoginRetention.h"

#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "json/JsonText.h"
#include "text/RandomToken.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <memory>

namespace kestrov {

namespace {

constexpr double retentionExtraSeconds = 4;
constexpr double retentionFloorSeconds = 8;

const QString reportMarker = QStringLiteral("__KESTROV_RETENTION__");
const QString deniedMarker = QStringLiteral("__KESTROV_RETENTION_DENIED__");

// The longest start of `text` that fits in `limit` UTF-8 bytes without cutting a character.
QString cutToUtf8Bytes(const QString& text, qsizetype limit)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + width > limit)
            break;
        bytes += width;
        i += pair ? 2 : 1;
    }
    return text.first(i);
}

bool isValidText(const SSHAuthEvent& event)
{
    const auto valid = [](const std::optional<QString>& text) { return !text || QStringView(*text).isValidUtf16(); };
    return valid(event.id) && valid(event.type) && valid(event.remoteIP) && valid(event.user)
        && valid(event.countryCode) && valid(event.countryName) && valid(event.asnLabel) && valid(event.rawLine);
}

// What a line costs on the script's standard input: its UTF-8 bytes and the line feed after it.
qsizetype inputBytes(const RetentionLine& line)
{
    return line.json.toUtf8().size() + 1;
}

qint64 reportNumber(const QHash<QString, QString>& values, const QString& key, qint64 fallback)
{
    const auto it = values.constFind(key);
    if (it == values.cend())
        return fallback;
    return TextRules::readInt64(*it).value_or(fallback);
}

std::optional<QString> reportText(const QHash<QString, QString>& values, const QString& key)
{
    const QString value = values.value(key);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// One pass's append, run as one script per chunk, one after the other.
struct RetentionRun {
    CollectionContext context;
    ServerConfig server;
    QList<QList<RetentionLine>> chunks;
    QSet<QString> notableIDs;
};

// The report of all chunks so far: the latest state, the lines appended by every chunk, the last day
// evicted by any.
RetentionStats combined(const std::optional<RetentionStats>& before, RetentionStats latest)
{
    if (!before)
        return latest;
    latest.appendedThisCycle += before->appendedThisCycle;
    if (!latest.lastEvictedDay)
        latest.lastEvictedDay = before->lastEvictedDay;
    return latest;
}

QFuture<std::optional<RetentionStats>>
runChunk(const std::shared_ptr<const RetentionRun>& run, qsizetype index, const std::optional<RetentionStats>& before)
{
    const QList<RetentionLine>& chunk = run->chunks[index];
    const ServerConfig& server = run->server;
    const QString mark = RandomToken::make();
    return chain(runTelemetryCommand(run->context, retentionScript(run->context.sshAccess.retentionCapBytes, mark),
                                     server, remoteTimeoutSeconds(server, retentionExtraSeconds, retentionFloorSeconds),
                                     retentionInput(chunk, mark)))
        .then(QtFuture::Launch::Async,
              [run, index, before](const CommandOutput& output) -> QFuture<std::optional<RetentionStats>> {
                  if (!output)
                      return readyFuture(std::optional<RetentionStats>());
                  const std::optional<RetentionStats> stats = parseRetentionOutput(*output);
                  if (!stats || !output->contains(reportMarker))
                      return readyFuture(stats); // none, or the "denied" record: nothing was appended
                  const QList<RetentionLine>& chunk = run->chunks[index];
                  RetentionAppendMemory& memory = *run->context.retentionMemory;
                  if (stats->appendedThisCycle == chunk.size())
                      memory.recordAppended(run->server, chunk);
                  const RetentionStats sum = combined(before, *stats);
                  if (index + 1 < run->chunks.size())
                      return runChunk(run, index + 1, sum);
                  memory.keepOnly(run->server, run->notableIDs);
                  return readyFuture(std::optional<RetentionStats>(sum));
              })
        .unwrap();
}

} // namespace

bool isNotableLoginEvent(const SSHAuthEvent& event, const std::optional<QString>& serverCountry)
{
    const bool routine = event.type == u"success" && !(event.threatScore >= 0.3)
        && (!event.countryCode || !serverCountry || *event.countryCode == *serverCountry);
    return !routine;
}

std::optional<QString> retentionLine(const SSHAuthEvent& event)
{
    if (!isValidText(event))
        return std::nullopt;
    SSHAuthEvent stored = event;
    stored.rawLine = cutToUtf8Bytes(event.rawLine, retentionRawLineLimitBytes);
    const QJsonObject object = stored.toJson();
    if (JsonText::nonFiniteNumberPath(object))
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QList<QList<RetentionLine>> retentionChunks(const QList<RetentionLine>& lines, qsizetype budgetBytes)
{
    QList<QList<RetentionLine>> chunks(1);
    qsizetype used = 0;
    for (const RetentionLine& line : lines) {
        const qsizetype cost = inputBytes(line);
        if (cost > budgetBytes)
            continue;
        if (used + cost > budgetBytes) {
            chunks.append(QList<RetentionLine>());
            used = 0;
        }
        chunks.last().append(line);
        used += cost;
    }
    return chunks;
}

QString retentionInput(const QList<RetentionLine>& lines, const QString& mark)
{
    QStringList input{mark};
    input.reserve(lines.size() + 1);
    for (const RetentionLine& line : lines)
        input << line.json;
    return input.join(u'\n');
}

// Every pass runs the script, mostly with nothing to append: then it starts two processes, the cat
// that reads its input and the du that measures the folder. The folders are made only when missing,
// the day files are listed by the shell (a glob sorts as sort does), and the size measured last is the
// one reported, since nothing was deleted after it.
QString retentionScript(qint64 capBytes, const QString& mark)
{
    const QStringList script{
        // The day files copy lines of root-only logs: only the account that writes them may read them.
        QStringLiteral("umask 077"),
        QStringLiteral("DIR=") + ShellQuote::quoted(QStringView(retentionSystemFolder)),
        // The shared parent keeps the usual mode: the run recorder's folder lives beside the day files.
        QStringLiteral("[ -d \"${DIR%/*}\" ] || (umask 022; mkdir -p \"${DIR%/*}\") 2>/dev/null"),
        QStringLiteral("if ! { [ -d \"$DIR\" ] || mkdir -p \"$DIR\" 2>/dev/null; } || [ ! -w \"$DIR\" ]; then"),
        QStringLiteral("  DIR=\"$HOME/.oriv-danth/traffic\""),
        QStringLiteral("  [ -d \"$DIR\" ] || mkdir -p \"$DIR\" 2>/dev/null"),
        QStringLiteral("fi"),
        QStringLiteral("if [ ! -w \"$DIR\" ]; then"),
        QStringLiteral("  printf '%s\\n' '") + deniedMarker + u'\'',
        QStringLiteral("  exit 0"),
        QStringLiteral("fi"),
        QStringLiteral("APPENDED=0"),
        // Whatever comes before the mark is no record: a sudo password that sudo did not need to read.
        QStringLiteral("while IFS= read -r LINE; do [ \"$LINE\" = ") + ShellQuote::quoted(mark)
            + QStringLiteral(" ] && break; done"),
        QStringLiteral("PAYLOAD=$(cat)"),
        QStringLiteral("if [ -n \"$PAYLOAD\" ]; then"),
        QStringLiteral("  TODAY=\"$DIR/$(date -u +%Y-%m-%d).ndjson\""),
        QStringLiteral("  # Count the lines about to be appended; none count when the append fails."),
        QStringLiteral("  APPENDED=$(printf '%s' \"$PAYLOAD\" | grep -c '^.' || echo 0)"),
        QStringLiteral("  printf '%s\\n' \"$PAYLOAD\" >> \"$TODAY\" || APPENDED=0"),
        QStringLiteral("fi"),
        QStringLiteral("CAP=") + QString::number(capBytes),
        QStringLiteral("EVICTED=\"\""),
        QStringLiteral("shopt -s nullglob"),
        // The folder's bytes, from du -sb, else its kibibytes from du -sk; empty when neither tells.
        QStringLiteral("kestrov_size() {"),
        QStringLiteral("  SIZE=$(du -sb \"$DIR\" 2>/dev/null); SIZE=${SIZE%%[[:space:]]*}"),
        QStringLiteral("  case $SIZE in ''|*[!0-9]*) SIZE=$(du -sk \"$DIR\" 2>/dev/null); SIZE=${SIZE%%[[:space:]]*}"),
        QStringLiteral("    case $SIZE in ''|*[!0-9]*) SIZE= ;; *) SIZE=$((SIZE * 1024)) ;; esac ;;"),
        QStringLiteral("  esac"),
        QStringLiteral("}"),
        QStringLiteral("while :; do"),
        QStringLiteral("  kestrov_size"),
        QStringLiteral("  [ -z \"$SIZE\" ] && break"),
        QStringLiteral("  [ \"$SIZE\" -le \"$CAP\" ] && break"),
        QStringLiteral("  DAYS=(\"$DIR\"/[0-9]*.ndjson)"),
        QStringLiteral("  [ \"${#DAYS[@]}\" -eq 0 ] && break"),
        QStringLiteral("  EVICTED=${DAYS[0]##*/}; EVICTED=${EVICTED%.ndjson}"),
        QStringLiteral("  rm -f \"${DAYS[0]}\""),
        QStringLiteral("done"),
        QStringLiteral("DAYS=(\"$DIR\"/[0-9]*.ndjson)"),
        QStringLiteral("COUNT=${#DAYS[@]}"),
        QStringLiteral("OLDEST_DAY=; NEWEST_DAY="),
        QStringLiteral("if [ \"$COUNT\" -gt 0 ]; then"),
        QStringLiteral("  OLDEST_DAY=${DAYS[0]##*/}; OLDEST_DAY=${OLDEST_DAY%.ndjson}"),
        QStringLiteral("  NEWEST_DAY=${DAYS[COUNT - 1]##*/}; NEWEST_DAY=${NEWEST_DAY%.ndjson}"),
        QStringLiteral("fi"),
        QStringLiteral("printf '%s\\n' '") + reportMarker + u'\'',
        QStringLiteral("printf 'path=%s\\n' \"$DIR\""),
        QStringLiteral("printf 'size=%s\\n' \"${SIZE:-0}\""),
        QStringLiteral("printf 'cap=%s\\n' \"$CAP\""),
        QStringLiteral("printf 'count=%s\\n' \"${COUNT:-0}\""),
        QStringLiteral("printf 'oldest=%s\\n' \"${OLDEST_DAY}\""),
        QStringLiteral("printf 'newest=%s\\n' \"${NEWEST_DAY}\""),
        QStringLiteral("printf 'evicted=%s\\n' \"${EVICTED}\""),
        QStringLiteral("printf 'appended=%s\\n' \"${APPENDED:-0}\""),
    };
    return script.join(u'\n');
}

std::optional<RetentionStats> parseRetentionOutput(QStringView output)
{
    const qsizetype at = output.indexOf(reportMarker);
    if (at < 0) {
        if (!output.contains(deniedMarker))
            return std::nullopt;
        RetentionStats denied;
        denied.capBytes = defaultRetentionCapBytes;
        denied.path = QStringLiteral("denied");
        return denied;
    }
    QHash<QString, QString> values;
    for (QStringView line : output.sliced(at + reportMarker.size()).split(u'\n', Qt::SkipEmptyParts)) {
        while (line.startsWith(u'='))
            line = line.sliced(1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || equals + 1 == line.size())
            continue;
        values.insert(TextRules::trimmedSpacesAndTabs(line.first(equals)).toString(),
                      TextRules::trimmedSpacesAndTabs(line.sliced(equals + 1)).toString());
    }
    RetentionStats stats;
    stats.sizeBytes = reportNumber(values, QStringLiteral("size"), 0);
    stats.capBytes = reportNumber(values, QStringLiteral("cap"), defaultRetentionCapBytes);
    stats.dayFileCount = reportNumber(values, QStringLiteral("count"), 0);
    stats.oldestDay = reportText(values, QStringLiteral("oldest"));
    stats.newestDay = reportText(values, QStringLiteral("newest"));
    stats.path = reportText(values, QStringLiteral("path")).value_or(QString::fromUtf16(retentionSystemFolder));
    stats.lastEvictedDay = reportText(values, QStringLiteral("evicted"));
    stats.appendedThisCycle = reportNumber(values, QStringLiteral("appended"), 0);
    return stats;
}

QFuture<std::optional<RetentionStats>> persistRetention(const CollectionContext& context,
                                                        const QList<SSHAuthEvent>& events,
                                                        const std::optional<QString>& serverCountry,
                                                        const ServerConfig& server)
{
    auto run = std::make_shared<RetentionRun>(RetentionRun{context, server, {}, {}});
    QList<RetentionLine> notable;
    for (const SSHAuthEvent& event : events) {
        if (!isNotableLoginEvent(event, serverCountry))
            continue;
        if (auto json = retentionLine(event)) {
            notable.append(RetentionLine{event.id, std::move(*json)});
            run->notableIDs.insert(event.id);
        }
    }
    run->chunks = retentionChunks(context.retentionMemory->unsent(server, notable));
    return runChunk(run, 0, std::nullopt);
}

} // namespace kestrov
