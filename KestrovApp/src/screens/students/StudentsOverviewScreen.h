#pragma once

#include "fairshare/LedgerDocument.h"
#include "model/AppSnapshot.h"
#include "screens/students/StudentsOverviewFigures.h"
#include "time/Clock.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QThreadPool;
class QVBoxLayout;

namespace kestrov {

class AutoNudgeCard;
class FairShareLeaderboard;
class FairShareLedger;
class NoticeView;
class SectionPanel;
class StudentRosterCard;
class TelemetryStore;
enum class StoreField;

// Where the students overview keeps its ledger and how it reads it; the program's file and reader by default.
struct StudentsOverviewServices {
    using Read = std::function<std::expected<std::optional<LedgerDocument>, QString>(const QString& path)>;

    QString ledgerPath; // empty: ~/.kestrov/fairshare-ledger.json
    Read read; // empty: LedgerFile::read; called off the main thread
    Clock clock = systemClock();
    QThreadPool* pool = nullptr; // for the read and the ledger's saves; empty: the global pool
};

// Who uses the lab and how fairly: a roster card per user of the store's whole snapshot, the week's fair-share
// leaderboard and the nudge on offer. It owns its fair-share ledger, made when it is first shown from the file read
// off the main thread; until the ledger is in, the leaderboard's place says so and snapshots wait their turn. While
// shown it credits each new snapshot of the store once; a hidden screen credits nothing.
class StudentsOverviewView : public QScrollArea {
    Q_OBJECT

public:
    explicit StudentsOverviewView(TelemetryStore& store,
                                  StudentsOverviewServices services = {},
                                  QWidget* parent = nullptr);
    ~StudentsOverviewView() override;

    const StudentsOverviewFigures& figures() const { return m_figures; }
    // The ledger once it is read; none before.
    FairShareLedger* ledger() const { return m_ledger.get(); }
    bool isLoadingLedger() const { return m_loading; }
    // Snapshots credited so far, and those waiting for the ledger.
    qint64 ingestCount() const { return m_ingests; }
    qsizetype pendingIngests() const { return m_pending.size(); }

    SectionPanel* rosterPanel() const { return m_rosterPanel; }
    NoticeView* notice() const { return m_notice; }
    QList<StudentRosterCard*> rosterCards() const { return m_cardOrder; }
    QLabel* loadingLabel() const { return m_loadingLabel; }
    FairShareLeaderboard* leaderboard() const { return m_leaderboard; }
    AutoNudgeCard* nudgeCard() const { return m_nudge; }

signals:
    // After the ledger was read and every waiting snapshot credited.
    void ledgerReady();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void storeChanged(StoreField field);
    void startLoading();
    void adopt(const std::expected<std::optional<LedgerDocument>, QString>& read);
    void credit(const AppSnapshot& snapshot);
    void renderRoster();
    void renderNudge();

    TelemetryStore& m_store;
    StudentsOverviewServices m_services;
    StudentsOverviewFigures m_figures;
    std::unique_ptr<FairShareLedger> m_ledger;
    bool m_loading = false;
    QList<AppSnapshot> m_pending;
    qint64 m_snapshotGeneration = 0; // counts the store's new snapshots
    qint64 m_creditedGeneration = -1; // the generation last credited or queued
    qint64 m_ingests = 0;

    QVBoxLayout* m_column = nullptr;
    SectionPanel* m_rosterPanel = nullptr;
    QVBoxLayout* m_rosterColumn = nullptr;
    NoticeView* m_notice = nullptr;
    QHash<QString, StudentRosterCard*> m_cards;
    QList<StudentRosterCard*> m_cardOrder;
    QVBoxLayout* m_ledgerColumn = nullptr;
    QLabel* m_loadingLabel = nullptr;
    FairShareLeaderboard* m_leaderboard = nullptr;
    QPointer<AutoNudgeCard> m_nudge;
};

} // namespace kestrov
