#include "runs/TrainingLogDiscovery.h"

#include "collection/MarkerSections.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "parsers/RecorderLineParser.h"
#include "parsers/TrainingLogParser.h"
#include "runs/TrainingRuns.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace kestrov {

namespace TrainingLogDiscovery {

namespace {

constexpr double discoveryExtraSeconds = 4;
constexpr double discoveryFloorSeconds = 8;
constexpr qint64 smallestUsablePID = 2;
// 64 recorder lines, each a JSON record that may carry a stack sample.
constexpr qint64 recorderTailBytes = 256 * 1024;
// The adopted side file names one path.
constexpr qint64 adoptedPathBytes = 4096;

constexpr QStringView userStart = u"__USER__";
constexpr QStringView recorderStart = u"__RECORDER__";
constexpr QStringView adoptedStart = u"__ADOPTED__";
constexpr QStringView userEnd = u"__ENDUSER__";
constexpr QStringView recorderEnd = u"__ENDRECORDER__";
constexpr QStringView adoptedEnd = u"__ENDADOPTED__";
constexpr QStringView foundStart = u"__FOUND__";
constexpr QStringView foundEnd = u"__ENDFOUND__";
constexpr QStringView fieldEnd = u"__FIELD__";
// The lines a block keeps of what the server sent: the end of the log, the recorder's last records.
constexpr qsizetype logTailLines = 200;
constexpr qsizetype recorderTailLines = 64;

bool isBlank(QStringView text)
{
    return TextRules::trimmed(text).isEmpty();
}

enum class BlockKind { user, recorder, adopted, found };

// The block being read: its kind, its pid (none when the start line did not end in a number), its lines
// so far and, in a FOUND block, the fields it ended.
struct OpenBlock {
    BlockKind kind = BlockKind::user;
    std::optional<qint64> pid;
    QStringList lines;
    QStringList fields{};
};

// The fields of what a search found, in the order the script prints them and reads them back after the
// pid.
constexpr std::array foundFields{&KnownTrainingLog::workingFolder,
                                 &KnownTrainingLog::home,
                                 &KnownTrainingLog::output,
                                 &KnownTrainingLog::outputIdentity,
                                 &KnownTrainingLog::errors,
                                 &KnownTrainingLog::errorsIdentity,
                                 &KnownTrainingLog::log,
                                 &KnownTrainingLog::logIdentity,
                                 &KnownTrainingLog::recorderFolder,
                                 &KnownTrainingLog::recorderLog,
                                 &KnownTrainingLog::recorderLogIdentity,
                                 &KnownTrainingLog::adopted,
                                 &KnownTrainingLog::adoptedIdentity};

// What a FOUND block says: all its fields, or nothing (an empty record: the search saw no process) when
// it has not all of them or one could not go back to the server as the server wrote it (a name that was
// not UTF-8 came with replacement characters).
KnownTrainingLog foundLog(const QStringList& fields)
{
    KnownTrainingLog log;
    if (fields.size() != qsizetype(foundFields.size()))
        return log;
    for (const QString& field : fields) {
        if (field.contains(QChar(0)) || field.contains(QChar::ReplacementCharacter))
            return log;
    }
    for (std::size_t i = 0; i < foundFields.size(); ++i)
        log.*foundFields[i] = fields[qsizetype(i)];
    return log;
}

// The last `count` lines of `lines`, as tail -n counts them: a last empty line is the line feed that
// ends the line before it.
QStringList lastLines(const QStringList& lines, qsizetype count)
{
    const qsizetype ended = !lines.isEmpty() && lines.last().isEmpty() ? 1 : 0;
    if (lines.size() - ended <= count)
        return lines;
    return lines.sliced(lines.size() - ended - count);
}

void closeBlock(std::optional<OpenBlock>& block, PerUserLogTails& tails)
{
    if (!block)
        return;
    const QString text = block->lines.join(u'\n');
    if (block->pid && !isBlank(text)) {
        switch (block->kind) {
        case BlockKind::user:
            tails.user.insert(*block->pid, lastLines(block->lines, logTailLines).join(u'\n'));
            break;
        case BlockKind::recorder:
            tails.recorder.insert(*block->pid, lastLines(block->lines, recorderTailLines).join(u'\n'));
            break;
        case BlockKind::adopted:
            tails.adopted.insert(*block->pid, TextRules::trimmed(text).toString());
            break;
        case BlockKind::found:
            break;
        }
    }
    if (block->pid && block->kind == BlockKind::found)
        tails.found.insert(*block->pid, foundLog(block->fields));
    block.reset();
}

std::optional<BlockKind> startedBlock(QStringView line, QStringView& rest)
{
    for (const auto& [marker, kind] :
         {std::pair{userStart, BlockKind::user}, std::pair{recorderStart, BlockKind::recorder},
          std::pair{adoptedStart, BlockKind::adopted}, std::pair{foundStart, BlockKind::found}}) {
        if (line.startsWith(marker)) {
            rest = line.sliced(marker.size());
            return kind;
        }
    }
    return std::nullopt;
}

// The logSignals of a run that has recorder data but no log: nothing read, the run's own status.
ParsedLogSignals signalsWithoutLog(RunStatus status)
{
    ParsedLogSignals logSignals;
    logSignals.status = status;
    return logSignals;
}

bool warnsOfNaN(const ParsedLogSignals& logSignals)
{
    return std::any_of(logSignals.warnings.cbegin(), logSignals.warnings.cend(),
                       [](const QString& warning) { return warning.contains(u"nan", Qt::CaseInsensitive); });
}

// The discovery script after its first lines (the marker token, the anchor pids in A and in KN the number
// of known anchors, whose records come on standard input).
//
// An anchor the collector knows (what the last search for it found, 14 NUL-ended fields: pid, working
// folder, home, standard output and its identity, standard error and its identity, the log and its
// identity, the recorder folder, the recorder log and its identity, the adopted file and its identity)
// is not searched again when, by bash's own tests and reads and without a process started, nothing has
// changed that the search would see: the same working folder and the same open standard streams, no
// candidate (the streams' files, wandb's logs, every *.log, *.out or *.err in the searched folders, the
// recorder's files of the pid) newer than the file chosen, and each chosen file still a readable
// regular file and, once opened, the very file (mount and inode, as /proc tells them for the open
// descriptor) the search checked. Its files are then only read. Any other anchor is searched, and a
// FOUND block tells the collector what its search found; the paths come as data, never as script text.
//
// The search starts a fixed number of processes however many pids it has, where a loop over the pids
// used to start a score of them per pid: one find reads what /proc says of every pid (owner, working
// folder, standard output and error), one getent the owners' homes, one find the log candidates named by
// path, one find (and sort) lists all the working folders, one find the recorder folders; the choice is
// made by bash. Then one find checks the files the script opened, and one tail reads the logs, another
// the recorder logs, each pid's between separator lines that bash hands tail as files of their own.
//
// What differs from reading whatever a path names: the script may run as root (sudo), and the paths it
// looks at are the process owner's to choose (links in the working folder, the file the process writes
// to, wandb's folders). So a log candidate that is a symbolic link, or whose file another account owns,
// is never a candidate (find -P reports a link as a link), and every chosen file is checked again once
// opened: it must be the very file (device and inode) that was looked at, so that swapping it for a link
// between the choice and the read gains nothing. Recorder files are read only from the owner's recorder
// folder. find's records end in NUL, so no file name can pass for another record.
//
// Every read is cut by bytes (tail -c); the reader keeps the last lines of what came.
QString scriptBody()
{
    static const QString body = QStringLiteral(R"(set -f
declare -A TY=() RD=() OU=() MT=() ID=() ON=() LK=() HOMEOF=() BEST=() RBEST=() AF=() OPENED=() FDOF=() GOOD=()
declare -A KEPT=() INA=() FID=()
SEARCH=() RSEARCH=() RECS=() K=()
kestrov_fid() {
local k v m="" i=""
REPLY=none
[ -e "$1" ] || return 0
REPLY=""
while read -r k v; do case "$k" in mnt_id:) m=$v ;; ino:) i=$v ;; esac; done 2>/dev/null <"$1"
[ -n "$m" ] && [ -n "$i" ] && REPLY="$m:$i"
return 0
}
kestrov_unchanged() {
local P=$1 c=$2 h=$3 L=$8 R=${10} r=${11} a=${13} fd t id d f
if [ -n "$c" ]; then [ "/proc/$P/cwd" -ef "$c" ] || return 1; else ! [ -e "/proc/$P/cwd" ] || return 1; fi
for fd in 1 2; do
if [ "$fd" = 1 ]; then t=$4 id=$5; else t=$6 id=$7; fi
kestrov_fid "/proc/$P/fdinfo/$fd"
[ -n "$id" ] && [ "$REPLY" = "$id" ] || return 1
case "$t" in
/dev/*) ;;
*' (deleted)') ! [ -e "$t" ] || return 1 ;;
/*) [ "$t" -ef "/proc/$P/fd/$fd" ] && ! [ "$t" -nt "$L" ] || return 1 ;;
esac
done
if [ -n "$c" ]; then
! [ "$c/wandb/latest-run/files/output.log" -nt "$L" ] || return 1
for d in "$c" "$c/logs" "$c/outputs"; do
for f in "$d"/*.log "$d"/*.out "$d"/*.err; do ! [ "$f" -nt "$L" ] || return 1; done
done
fi
[ -z "$h" ] || ! [ "$h/wandb/latest-run/files/output.log" -nt "$L" ] || return 1
for f in "$L" "$r" "$a"; do [ -z "$f" ] || { [ -f "$f" ] && [ -r "$f" ] && ! [ -L "$f" ]; } || return 1; done
[ -n "$R" ] || return 1
for f in "$R/$P"-*.log; do ! [ "$f" -nt "$r" ] || return 1; done
for f in "$R/$P"-*.adopted; do ! [ "$f" -nt "$a" ] || return 1; done
}
kestrov_keep() {
local P=$1 key f id fd
shift
for key in BEST RBEST AF; do
f=$1 id=$2
shift 2
[ -n "$f" ] || continue
[ -n "$id" ] || return 1
{ exec {fd}<"$f"; } 2>/dev/null || return 1
FDOF[$key.$P]=$fd
kestrov_fid "/proc/self/fdinfo/$fd"
[ "$REPLY" = "$id" ] || return 1
GOOD[$fd]=1
done
}
for P in "${A[@]}"; do INA[$P]=1; done
[ "$KN" -gt 0 ] 2>/dev/null && mapfile -t -d '' -n $((KN * 14)) K
set +f
shopt -s nullglob dotglob
for ((i = 0; i + 13 < ${#K[@]}; i += 14)); do
P=${K[i]}
case "$P" in ''|*[!0-9]*) continue ;; esac
[ -n "${INA[$P]}" ] || continue
if kestrov_unchanged "${K[@]:i:14}" && kestrov_keep "$P" "${K[@]:i+7:2}" "${K[@]:i+10:2}" "${K[@]:i+12:2}"; then
KEPT[$P]=1
else
unset "FDOF[BEST.$P]" "FDOF[RBEST.$P]" "FDOF[AF.$P]"
fi
done
shopt -u nullglob dotglob
set -f
for P in "${A[@]}"; do [ -n "${KEPT[$P]}" ] || SEARCH+=("$P"); done
kestrov_facts() {
local meta p l
while IFS= read -r -d '' meta && IFS= read -r -d '' p && IFS= read -r -d '' l; do
set -- $meta
if [ "$1" = L ]; then LK[$p]=$l; else RD[$p]=$1; TY[$p]=$2; OU[$p]=$3; MT[$p]=${4%%.*}; ID[$p]=$5; ON[$p]=$6; fi
done
}
kestrov_stat() {
[ "$#" -gt 0 ] || return
find -P "$@" -maxdepth 0 \( -type l -printf 'L\0%p\0%l\0' -o -readable -printf 'r %y %U %T@ %D:%i %u\0%p\0\0' -o -printf 'n %y %U %T@ %D:%i %u\0%p\0\0' \) 2>/dev/null
}
kestrov_list() {
local rec meta p
while IFS= read -r -d '' rec; do
meta=${rec%%$'\t'*}; p=${rec#*$'\t'}
set -- $meta
MT[$p]=${1%%.*}; RD[$p]=$2; TY[$p]=f; OU[$p]=$3; ID[$p]=$4; RECS+=("$p")
done < <(find -P "$@" \( -readable -printf '%T@ r %U %D:%i\t%p\0' -o -printf '%T@ n %U %D:%i\t%p\0' \) 2>/dev/null | LC_ALL=C sort -z -r -n)
}
kestrov_ok() {
[ -n "$1" ] && [ "${TY[$1]}" = f ] && [ "${RD[$1]}" = r ] && [ -n "$2" ] && [ "${OU[$1]}" = "$2" ]
}
kestrov_consider() {
kestrov_ok "$1" "$OUID" || return
if [ "${MT[$1]}" -gt "$BEST_MT" ] 2>/dev/null; then B="$1"; BEST_MT=${MT[$1]}; fi
}
kestrov_recorded() {
[ -n "$OWNER" ] && [ "${f%/*}" = "$RDIR" ] && [ "${TY[$f]}" = f ] && [ "${RD[$f]}" = r ]
}
if [ "${#SEARCH[@]}" -gt 0 ]; then
S=()
for P in "${SEARCH[@]}"; do
kestrov_fid "/proc/$P/fdinfo/1"; FID[$P.1]=$REPLY
kestrov_fid "/proc/$P/fdinfo/2"; FID[$P.2]=$REPLY
S+=("/proc/$P" "/proc/$P/cwd" "/proc/$P/fd/1" "/proc/$P/fd/2")
done
kestrov_facts < <(kestrov_stat "${S[@]}")
RDIRS=(); RNAMES=(); declare -A RLISTED=()
for P in "${SEARCH[@]}"; do
OWNER=${ON[/proc/$P]}; RDIR="/var/lib/oriv-danth/training/$OWNER"
if [ -n "$OWNER" ] && [ -d "$RDIR" ]; then
RSEARCH+=("$P"); RNAMES+=(-o -name "$P-*.log" -o -name "$P-*.adopted")
[ -n "${RLISTED[$RDIR]}" ] || { RLISTED[$RDIR]=1; RDIRS+=("$RDIR"); }
fi
done
NAMES=()
for P in "${SEARCH[@]}"; do [ -n "${ON[/proc/$P]}" ] && NAMES+=("${ON[/proc/$P]}"); done
if [ "${#NAMES[@]}" -gt 0 ]; then
while IFS=: read -r n _ _ _ _ h _; do HOMEOF[$n]=$h; done < <(getent passwd "${NAMES[@]}" 2>/dev/null)
fi
E=(); D=()
declare -A LISTED=()
for P in "${SEARCH[@]}"; do
for fd in 1 2; do
t=${LK[/proc/$P/fd/$fd]}
case "$t" in /dev/*|''|*"pipe:"*|*"socket:"*) ;; /*) E+=("$t") ;; esac
done
c=${LK[/proc/$P/cwd]}
case "$c" in /*) E+=("$c/wandb/latest-run/files/output.log")
for d in "$c" "$c/logs" "$c/outputs"; do [ -n "${LISTED[$d]}" ] || { LISTED[$d]=1; D+=("$d"); }; done ;;
esac
n=${ON[/proc/$P]}
[ -n "$n" ] && h=${HOMEOF[$n]} || h=""
case "$h" in /*) E+=("$h/wandb/latest-run/files/output.log") ;; esac
done
[ "${#E[@]}" -gt 0 ] && kestrov_facts < <(kestrov_stat "${E[@]}")
[ "${#D[@]}" -gt 0 ] && kestrov_list "${D[@]}" -mindepth 1 -maxdepth 1 -type f \( -name '*.log' -o -name '*.out' -o -name '*.err' \)
for P in "${SEARCH[@]}"; do
OUID=${OU[/proc/$P]}; B=""; BEST_MT=0
for fd in 1 2; do
t=${LK[/proc/$P/fd/$fd]}
case "$t" in /dev/*|''|*"pipe:"*|*"socket:"*) ;; *) kestrov_consider "$t" ;; esac
done
c=${LK[/proc/$P/cwd]}
if [ -n "$c" ]; then
kestrov_consider "$c/wandb/latest-run/files/output.log"
for d in "$c" "$c/logs" "$c/outputs"; do
n=0
for f in "${RECS[@]}"; do
[ "$n" -lt 10 ] || break
g=${f%/*}; [ -n "$g" ] || g=/
[ "$g" = "$d" ] || continue
n=$((n + 1)); kestrov_consider "$f"
done
done
fi
n=${ON[/proc/$P]}
[ -n "$n" ] && h=${HOMEOF[$n]} || h=""
[ -n "$h" ] && kestrov_consider "$h/wandb/latest-run/files/output.log"
[ -n "$B" ] && BEST[$P]=$B
done
fi
if [ "${#RSEARCH[@]}" -gt 0 ]; then
RECS=()
kestrov_list "${RDIRS[@]}" -mindepth 1 -maxdepth 1 -type f \( -false "${RNAMES[@]}" \)
for P in "${RSEARCH[@]}"; do
OWNER=${ON[/proc/$P]}; RDIR="/var/lib/oriv-danth/training/$OWNER"
for f in "${RECS[@]}"; do
[ "${f%/*}" = "$RDIR" ] || continue
case "${f##*/}" in
"$P"-*.log) [ -n "${RBEST[$P]}" ] || { kestrov_recorded && RBEST[$P]=$f; } ;;
"$P"-*.adopted) [ -n "${AF[$P]}" ] || { kestrov_recorded && AF[$P]=$f; } ;;
esac
done
done
fi
V=()
kestrov_open() {
[ -n "$2" ] || return
{ exec {fd}<"$2"; } 2>/dev/null || return
OPENED[$fd]=$2; FDOF[$1]=$fd; V+=("/dev/fd/$fd")
}
for P in "${SEARCH[@]}"; do
kestrov_open "BEST.$P" "${BEST[$P]}"
kestrov_open "RBEST.$P" "${RBEST[$P]}"
kestrov_open "AF.$P" "${AF[$P]}"
done
if [ "${#V[@]}" -gt 0 ]; then
while IFS= read -r -d '' rec; do
fd=${rec%% *}; fd=${fd##*/}
[ "${rec#* }" = "f ${ID[${OPENED[$fd]}]}" ] && GOOD[$fd]=1
done < <(find -L "${V[@]}" -maxdepth 0 -printf '%p %y %D:%i\0' 2>/dev/null)
fi
kestrov_tails() {
local kind=$1 key=$2 bytes=$3 args=() s fd P
for P in "${A[@]}"; do
fd=${FDOF[$key.$P]}
[ -n "$fd" ] && [ -n "${GOOD[$fd]}" ] && args+=("$P")
done
if [ "${#args[@]}" -eq 0 ]; then
for P in "${A[@]}"; do printf '__%s__%s %s\n\n__END%s__ %s\n' "$kind" "$P" "$kestrov_mark" "$kind" "$kestrov_mark"; done
return
fi
args=()
for P in "${A[@]}"; do
if [ "${#args[@]}" -eq 0 ]; then exec {s}<<<"__${kind}__$P $kestrov_mark" || return; else exec {s}<<<$'\n'"__END${kind}__ $kestrov_mark"$'\n'"__${kind}__$P $kestrov_mark" || return; fi
args+=("/dev/fd/$s")
fd=${FDOF[$key.$P]}
[ -n "$fd" ] && [ -n "${GOOD[$fd]}" ] && args+=("/dev/fd/$fd")
done
exec {s}<<<$'\n'"__END${kind}__ $kestrov_mark" || return
tail -q -c "$bytes" "${args[@]}" "/dev/fd/$s" 2>/dev/null
}
kestrov_tails USER BEST @LOGBYTES@
kestrov_tails RECORDER RBEST @RECORDERBYTES@
for P in "${A[@]}"; do
printf '__ADOPTED__%s %s\n' "$P" "$kestrov_mark"
fd=${FDOF[AF.$P]}
if [ -n "$fd" ] && [ -n "${GOOD[$fd]}" ]; then IFS= read -r -d '' -N @ADOPTEDBYTES@ t <&"$fd"; printf '%s' "$t"; fi
printf '\n__ENDADOPTED__ %s\n' "$kestrov_mark"
done
for P in "${SEARCH[@]}"; do
printf '__FOUND__%s %s\n' "$P" "$kestrov_mark"
OWNER=${ON[/proc/$P]}
if [ -n "$OWNER" ]; then
h=${HOMEOF[$OWNER]}
case "$h" in /*) ;; *) h="" ;; esac
F=("${LK[/proc/$P/cwd]}" "$h" "${LK[/proc/$P/fd/1]}" "${FID[$P.1]}" "${LK[/proc/$P/fd/2]}" "${FID[$P.2]}")
for key in BEST RBEST AF; do
[ "$key" = RBEST ] && F+=("/var/lib/oriv-danth/training/$OWNER")
fd=${FDOF[$key.$P]}; f=""; REPLY=""
if [ -n "$fd" ] && [ -n "${GOOD[$fd]}" ]; then f=${OPENED[$fd]}; kestrov_fid "/proc/self/fdinfo/$fd"; fi
F+=("$f" "$REPLY")
done
for f in "${F[@]}"; do printf '%s\n__FIELD__ %s\n' "$f" "$kestrov_mark"; done
fi
printf '__ENDFOUND__ %s\n' "$kestrov_mark"
done
)")
                                    .replace(QStringLiteral("@LOGBYTES@"), QString::number(TrainingRuns::logTailBytes))
                                    .replace(QStringLiteral("@RECORDERBYTES@"), QString::number(recorderTailBytes))
                                    .replace(QStringLiteral("@ADOPTEDBYTES@"), QString::number(adoptedPathBytes));
    return body;
}

} // namespace

std::optional<qint64> anchorPID(const TrainingRun& run)
{
    for (const QString& key : {TrainingRuns::anchorPIDKey.toString(), QStringLiteral("pid")}) {
        const auto value = run.hyperparameters.constFind(key);
        if (value == run.hyperparameters.cend())
            continue;
        const std::optional<qint64> pid = TextRules::readInt64(*value);
        if (pid && *pid >= smallestUsablePID)
            return pid;
    }
    return std::nullopt;
}

QString perUserLogDiscoveryCommand(const QList<qint64>& pids, qsizetype knownCount)
{
    QStringList pidWords;
    pidWords.reserve(pids.size());
    for (const qint64 pid : pids)
        pidWords << ShellQuote::quotedIfNeeded(QString::number(pid));
    return QStringList{QStringLiteral("set +e"), markerTokenLine(), QStringLiteral("A=(") + pidWords.join(u' ') + u')',
                       QStringLiteral("KN=") + QString::number(knownCount), scriptBody()}
        .join(u'\n');
}

QString knownLogsInput(const QMap<qint64, KnownTrainingLog>& known)
{
    QString input;
    for (auto entry = known.cbegin(); entry != known.cend(); ++entry) {
        input += QString::number(entry.key()) + QChar(0);
        for (const auto field : foundFields)
            input += (*entry).*field + QChar(0);
    }
    return input;
}

PerUserLogTails parsePerUserLogTails(const QString& output)
{
    PerUserLogTails tails;
    std::optional<OpenBlock> block;
    MarkerTokenGate gate;
    for (QStringView line : QStringView(output).split(u'\n')) {
        QStringView token;
        const QStringView marker = MarkerTokenGate::split(TextRules::trimmed(line), token);
        QStringView rest;
        const std::optional<BlockKind> kind = startedBlock(marker, rest);
        if (kind && gate.admits(token)) {
            closeBlock(block, tails);
            block = OpenBlock{*kind, TextRules::readInt64(rest), {}};
        } else if ((marker == userEnd || marker == recorderEnd || marker == adoptedEnd || marker == foundEnd)
                   && gate.admits(token)) {
            closeBlock(block, tails);
        } else if (block && block->kind == BlockKind::found && marker == fieldEnd && gate.admits(token)) {
            block->fields.append(block->lines.join(u'\n'));
            block->lines.clear();
        } else if (block) {
            block->lines.append(line.toString());
        }
    }
    closeBlock(block, tails);
    return tails;
}

TrainingRun updatedRun(const TrainingRun& run, qint64 pid, const PerUserLogTails& tails, const QDateTime& now)
{
    const QString logText = TrainingRuns::cappedLogTail(tails.user.value(pid));
    const QString recorderText = tails.recorder.value(pid);
    const bool hasLog = !isBlank(logText);
    const bool hasRecorder = !isBlank(recorderText);
    if (!hasLog && !hasRecorder)
        return run;

    const ParsedLogSignals logSignals
        = hasLog ? TrainingLogParser::parse(logText, [now] { return now; }) : signalsWithoutLog(run.status);
    const QList<RecorderLogPoint> points
        = hasRecorder ? RecorderLineParser::parse(recorderText) : QList<RecorderLogPoint>();
    std::optional<RecorderLogPoint> snapshot;
    std::optional<StackFrame> stack;
    for (auto point = points.crbegin(); point != points.crend(); ++point) {
        if (!snapshot && point->phase == u"snapshot")
            snapshot = *point;
        if (!stack && point->pySpy && !point->pySpy->isEmpty())
            stack = point->pySpy->first();
    }
    const DCGMSample* dcgm = snapshot && snapshot->dcgm ? &*snapshot->dcgm : nullptr;
    const std::optional<QString> adopted = TextRules::trimmedOrAbsent(
        tails.adopted.contains(pid) ? std::optional<QString>(tails.adopted.value(pid)) : std::nullopt);

    TrainingRun updated = run;
    if (logSignals.status == RunStatus::stalled || logSignals.status == RunStatus::failed)
        updated.status = logSignals.status;
    if (logSignals.status == RunStatus::failed)
        updated.health = RunHealth::failed;
    else if (warnsOfNaN(logSignals))
        updated.health = RunHealth::degraded;
    updated.currentLoss = logSignals.loss ? logSignals.loss : run.currentLoss;
    updated.throughput = logSignals.throughput.value_or(run.throughput);
    if (dcgm && dcgm->tflopsAchieved)
        updated.flopsTFLOPs = *dcgm->tflopsAchieved;
    if (snapshot && snapshot->gpuUtil)
        updated.gpuUtilization = *snapshot->gpuUtil;
    if (snapshot && snapshot->powerW)
        updated.powerDrawW = *snapshot->powerW;
    if (hasLog)
        updated.logTail = logText;
    updated.metrics = TrainingRuns::metricSeries(logSignals, now, logSignals.throughput.value_or(0),
                                                 updated.flopsTFLOPs, updated.gpuUtilization);
    updated.hyperparameters.remove(TrainingRuns::anchorPIDKey.toString());
    for (auto entry = logSignals.hyperparameters.cbegin(); entry != logSignals.hyperparameters.cend(); ++entry) {
        // Values from the command line win over what the log prints.
        if (!updated.hyperparameters.contains(entry.key()))
            updated.hyperparameters.insert(entry.key(), entry.value());
    }
    updated.datasetName = logSignals.datasetName ? logSignals.datasetName : run.datasetName;
    updated.modelName = logSignals.modelName ? logSignals.modelName : run.modelName;
    updated.checkpointPath = logSignals.checkpointPath ? logSignals.checkpointPath : run.checkpointPath;
    if (!logSignals.valMetrics.isEmpty())
        updated.valMetrics = logSignals.valMetrics;
    updated.dcgmTFLOPsAchieved = updated.dcgmTFLOPsPeak = updated.dcgmTensorActive = updated.dcgmFP32Active
        = updated.dcgmDRAMActive = std::nullopt;
    if (dcgm) {
        updated.dcgmTFLOPsAchieved = dcgm->tflopsAchieved;
        updated.dcgmTFLOPsPeak = dcgm->tflopsPeak;
        updated.dcgmTensorActive = dcgm->tensorActive;
        updated.dcgmFP32Active = dcgm->fp32Active;
        updated.dcgmDRAMActive = dcgm->dramActive;
    }
    updated.recorderLogPath = hasRecorder ? std::optional<QString>(recorderLogPathPattern.toString()) : std::nullopt;
    updated.adoptedFromPath = adopted;
    updated.lastStackSample = stack;
    updated.lastRecorderPointAt = snapshot ? std::optional<QDateTime>(snapshot->t) : std::nullopt;
    updated.recorderPoints = points;
    return updated;
}

QList<TrainingRun> applyLogTails(const QList<TrainingRun>& runs, const PerUserLogTails& tails, const QDateTime& now)
{
    if (tails.user.isEmpty() && tails.recorder.isEmpty())
        return runs;
    QList<TrainingRun> updated = runs;
    for (TrainingRun& run : updated) {
        if (const std::optional<qint64> pid = anchorPID(run))
            run = updatedRun(run, *pid, tails, now);
        run.hyperparameters.remove(TrainingRuns::anchorPIDKey.toString());
    }
    return updated;
}

} // namespace TrainingLogDiscovery

QFuture<QList<TrainingRun>> enrichPerUserRunsWithLogs(const CollectionContext& context,
                                                      const ServerConfig& server,
                                                      const QList<TrainingRun>& runs,
                                                      const QDateTime& now)
{
    using namespace TrainingLogDiscovery;
    QList<qint64> pids;
    QMap<qint64, QUuid> anchors;
    for (const TrainingRun& run : runs) {
        if (const std::optional<qint64> pid = anchorPID(run)) {
            pids.append(*pid);
            anchors.insert(*pid, run.id);
        }
    }
    if (pids.isEmpty())
        return readyFuture(runs);
    KnownTrainingLogs* memory = context.knownTrainingLogs;
    const QMap<qint64, KnownTrainingLog> known = memory->known(server, anchors);
    return chain(runTelemetryCommand(context, perUserLogDiscoveryCommand(pids, known.size()), server,
                                     remoteTimeoutSeconds(server, discoveryExtraSeconds, discoveryFloorSeconds),
                                     knownLogsInput(known)))
        .then(QtFuture::Launch::Async, [runs, now, memory, server, anchors](const CommandOutput& output) {
            // A discovery that could not run costs the runs nothing but their logs; the next one searches
            // afresh, in case what was known made it fail.
            if (!output) {
                memory->forget(server);
                return runs;
            }
            const PerUserLogTails tails = parsePerUserLogTails(*output);
            memory->record(server, anchors, tails.found);
            return applyLogTails(runs, tails, now);
        });
}

} // namespace kestrov
