#include "detectors/RunCompletionDetector.h"

#include "detectors/RunEventFacts.h"
#include "text/NumberText.h"
#include "time/Clock.h"

#include <QRegularExpression>
#include <QSet>

namespace kestrov {

namespace {

constexpr qsizetype logTailInContext = 2000;

const QRegularExpression& failurePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?i)traceback|exception|cuda out of memory|\\bRuntimeError\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// "$" without the multi-line option: the end of the tail, or just before a line break that ends it.
const QRegularExpression& completionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?i)training (?:complete|finished)|run finished|saved (?:final|last) "
                       "checkpoint|epoch\\s*\\d+\\s*/\\s*\\d+\\s*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QList<TrainingRun> oneEntryPerID(const QList<TrainingRun>& runs)
{
    QList<TrainingRun> unique;
    QSet<QUuid> ids;
    for (const TrainingRun& run : runs) {
        if (!ids.contains(run.id)) {
            ids.insert(run.id);
            unique.append(run);
        }
    }
    return unique;
}

LabDanthEvent endEvent(LabDanthEventKind kind, const TrainingRun& last, const QDateTime& now)
{
    QString title;
    QString summary;
    switch (kind) {
    case LabDanthEventKind::runFailed:
        title = RunEventFacts::titled(QStringLiteral("FAILED"), last.name);
        summary = QStringLiteral("Run on ") + last.serverName
            + QStringLiteral(" ended with a failure pattern in its log tail.");
        break;
    case LabDanthEventKind::runCompleted:
        title = RunEventFacts::titled(QStringLiteral("Completed"), last.name);
        summary = QStringLiteral("Run finished cleanly on %1. Final loss %2.")
                      .arg(last.serverName,
                           last.currentLoss ? fixedDecimalText(*last.currentLoss, 4) : QStringLiteral("\u2014"));
        break;
    default:
        title = RunEventFacts::titled(QStringLiteral("Ended"), last.name);
        summary = QStringLiteral("Process for ") + last.name
            + QStringLiteral(" disappeared with no completion sentinel and no traceback.");
        break;
    }
    const LabDanthSeverity severity
        = kind == LabDanthEventKind::runFailed ? LabDanthSeverity::critical : LabDanthSeverity::info;
    LabDanthEvent event = RunEventFacts::runEvent(kind, severity, last, now, title, summary);
    event.context = RunEventFacts::runContext(last);
    event.context.insert(QStringLiteral("currentLoss"), RunEventFacts::optionalDouble(last.currentLoss));
    event.context.insert(QStringLiteral("flopsTFLOPs"), LabDanthEventValue::fromDouble(last.flopsTFLOPs));
    event.context.insert(QStringLiteral("logTailLast"),
                         LabDanthEventValue::fromString(RunEventFacts::lastCharacters(last.logTail, logTailInContext)));
    event.context.insert(QStringLiteral("ranForSeconds"),
                         LabDanthEventValue::fromDouble(secondsBetween(last.startedAt, now)));
    return event;
}

} // namespace

RunCompletionDetector::RunCompletionDetector(LabEventSink publish)
    : m_publish(std::move(publish))
{
}

void RunCompletionDetector::observe(const AppSnapshot& snapshot, const QList<TrainingRun>& unobserved)
{
    QList<TrainingRun> current = oneEntryPerID(snapshot.runs + unobserved);
    if (m_bootstrapped) {
        QSet<QUuid> present;
        for (const TrainingRun& run : current)
            present.insert(run.id);
        for (const TrainingRun& last : m_previousRuns) {
            if (!present.contains(last.id))
                m_publish(endEvent(classify(last), last, snapshot.timestamp));
        }
    }
    m_bootstrapped = true;
    m_previousRuns = std::move(current);
}

LabDanthEventKind RunCompletionDetector::classify(const TrainingRun& last)
{
    if (last.status == RunStatus::failed || failurePattern().match(last.logTail).hasMatch())
        return LabDanthEventKind::runFailed;
    if (completionPattern().match(last.logTail).hasMatch())
        return LabDanthEventKind::runCompleted;
    return LabDanthEventKind::runEnded;
}

} // namespace kestrov
