#pragma once

#include "fairshare/FairShareEntry.h"
#include "fairshare/FairnessMetrics.h"
#include "fairshare/GPUHourAccrual.h"
#include "fairshare/LedgerDocument.h"
#include "fairshare/LedgerWriter.h"
#include "fairshare/NudgeSuggestion.h"
#include "model/AppSnapshot.h"
#include "time/Clock.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <expected>
#include <optional>

namespace kestrov {

// A rolling seven-day account of GPU-hours per user, estimated from the snapshots it is given: each
// ingest is one 2-second tick of the lab's GPU power shared by GPU memory (GPUHourAccrual). From the
// week's credits it publishes the accounts, how evenly they are shared and, when one user of several
// holds half the week or more, a message proposed to that user. The ledger file is its own (LedgerFile):
// read once when it is made, rewritten after every change off the main thread, newest document last.
// Main thread.
class FairShareLedger : public QObject {
    Q_OBJECT

public:
    // Credits older than this many seconds leave the window.
    static constexpr double windowSeconds = 604800;

    // The ledger of ~/.kestrov/fairshare-ledger.json.
    explicit FairShareLedger(QObject* parent = nullptr);
    // The ledger of the file at `path`: makes its folder (a failure shows at the first save) and reads
    // the file. No file is an empty ledger; a file that does not read is logged as
    // "[FairShareLedger] load failed: " with the reason, and moved aside to "<path>.damaged-<UTC time>" just before
    // the first save, so that the accounts it may still hold are never overwritten.
    explicit FairShareLedger(const QString& path,
                             Clock clock = systemClock(),
                             QThreadPool* pool = QThreadPool::globalInstance(),
                             QObject* parent = nullptr);
    // The ledger of the file at `path` as LedgerFile::read found it, read elsewhere (a week of credits takes a
    // while to read, so a screen reads it off the main thread and makes the ledger from what it got).
    FairShareLedger(const QString& path,
                    const std::expected<std::optional<LedgerDocument>, QString>& read,
                    Clock clock = systemClock(),
                    QThreadPool* pool = QThreadPool::globalInstance(),
                    QObject* parent = nullptr);

    // The accounts, most 7-day hours first after an ingest; as the file held them after loading.
    const QList<FairShareEntry>& entries() const { return m_entries; }
    const FairnessMetrics& metrics() const { return m_metrics; }
    // The proposal on offer; it stays, unchanged, until confirmed, dismissed or the ledger is reset.
    const std::optional<NudgeSuggestion>& pendingNudge() const { return m_pendingNudge; }
    const LedgerDocument& document() const { return m_document; }
    const QString& ledgerPath() const { return m_writer.path(); }

    // Credits one tick from the snapshot, drops credits older than the window, rebuilds the accounts
    // and metrics, may propose a nudge (or brings the figures of the one on offer up to date), and saves; all of it
    // also when nothing was credited.
    void ingest(const AppSnapshot& snapshot);
    // Both take the proposal off offer; neither sends anything.
    void confirmNudge();
    void dismissNudge();
    // Forgets every account and credit and saves the empty document.
    void resetLedger();

    // The newest save asked for, finished once it has been written, overtaken or has failed.
    QFuture<LedgerWriter::Outcome> lastSave() const { return m_lastSave; }

signals:
    // After the entries, the metrics or the pending nudge changed.
    void changed();

private:
    void load(const std::expected<std::optional<LedgerDocument>, QString>& read);
    bool moveDamagedFileAside();
    void rebuildEntries(const QList<GPUHourAccrual::Credit>& newCredits, const QDateTime& now);
    void recomputeMetrics();
    void scheduleNudgeCheck();
    void saveAsync();
    void clearNudge();
    qsizetype bucketUser(const QString& username);

    Clock m_clock;
    LedgerWriter m_writer;
    LedgerDocument m_document;
    QHash<QString, qsizetype> m_bucketUserIndex; // m_document.bucketUsers by name
    QList<FairShareEntry> m_entries;
    FairnessMetrics m_metrics = FairnessMetrics::empty();
    std::optional<NudgeSuggestion> m_pendingNudge;
    QFuture<LedgerWriter::Outcome> m_lastSave;
    bool m_fileDamaged = false; // the file did not read and is still where the next save goes
};

} // namespace kestrov
