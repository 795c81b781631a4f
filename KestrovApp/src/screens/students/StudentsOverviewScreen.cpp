#include "screens/students/StudentsOverviewScreen.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODScrollBarStyle.h"
#include "design/tokens/OrivTheme.h"
#include "fairshare/FairShareLedger.h"
#include "fairshare/LedgerFile.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "screens/students/cards/StudentRosterCard.h"
#include "store/TelemetryStore.h"
#include "views/HeaderTitle.h"
#include "views/NoticeView.h"
#include "views/SectionPanel.h"

#include <QLabel>
#include <QThreadPool>
#include <QVBoxLayout>

namespace kestrov {

StudentsOverviewView::StudentsOverviewView(TelemetryStore& store, StudentsOverviewServices services, QWidget* parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("students-overview"));
    if (m_services.ledgerPath.isEmpty())
        m_services.ledgerPath = LedgerFile::defaultPath();
    if (!m_services.read)
        m_services.read = [](const QString& path) { return LedgerFile::read(path); };
    if (!m_services.pool)
        m_services.pool = QThreadPool::globalInstance();

    const OrivTheme& theme = OrivTheme::velmarDanth();
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ODScrollBarStyle::apply(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.palette.canvas);
    setPalette(palette);
    setAutoFillBackground(true);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);

    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(20);
    m_column->addWidget(new HeaderTitle(QStringLiteral("Students"),
                                        QStringLiteral("Per-student resource footprint, GPU-hour ledger, and "
                                                       "fair-share analytics")));
    auto* roster = new QWidget;
    m_rosterColumn = new QVBoxLayout(roster);
    m_rosterColumn->setContentsMargins(0, 0, 0, 0);
    m_rosterColumn->setSpacing(10);
    m_rosterPanel = new SectionPanel(QStringLiteral("Active Roster"), {}, false, roster);
    m_rosterPanel->setObjectName(QStringLiteral("students-roster"));
    m_column->addWidget(m_rosterPanel);
    m_notice = new NoticeView(QStringLiteral("No student activity visible"),
                              QStringLiteral("Enable the telemetry agent on at least one server to collect usage "
                                             "summaries and process data."),
                              QStringLiteral("person.2.slash"));
    m_notice->setObjectName(QStringLiteral("students-notice"));
    m_column->addWidget(m_notice);

    auto* ledger = new QWidget;
    m_ledgerColumn = new QVBoxLayout(ledger);
    m_ledgerColumn->setContentsMargins(0, 0, 0, 0);
    m_loadingLabel = ControlPaint::plainLabel(QStringLiteral("Loading the GPU-hour ledger…"), theme.typography.cardMeta,
                                              theme.palette.inkTertiary);
    m_loadingLabel->setObjectName(QStringLiteral("students-ledger-loading"));
    m_ledgerColumn->addWidget(m_loadingLabel);
    auto* ledgerPanel
        = new SectionPanel(QStringLiteral("GPU Fair-Share Ledger"),
                           QStringLiteral("Rolling 7-day GPU-hour allocation — equal share baseline"), false, ledger);
    ledgerPanel->setObjectName(QStringLiteral("students-ledger"));
    m_column->addWidget(ledgerPanel);
    m_column->addStretch(1);
    content->setAutoFillBackground(false);
    setWidget(content);

    connect(&m_store, &TelemetryStore::changed, this, &StudentsOverviewView::storeChanged);
    renderRoster();
}

StudentsOverviewView::~StudentsOverviewView() = default;

void StudentsOverviewView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (!m_ledger && !m_loading)
        startLoading();
    // A showing credits the current snapshot only when it was not credited yet.
    if (m_creditedGeneration != m_snapshotGeneration)
        credit(m_store.snapshot());
}

void StudentsOverviewView::storeChanged(StoreField field)
{
    if (field != StoreField::snapshot)
        return;
    ++m_snapshotGeneration;
    renderRoster();
    if (isVisible())
        credit(m_store.snapshot());
}

void StudentsOverviewView::credit(const AppSnapshot& snapshot)
{
    m_creditedGeneration = m_snapshotGeneration;
    if (!m_ledger) {
        m_pending.append(snapshot);
        return;
    }
    m_ledger->ingest(snapshot);
    ++m_ingests;
}

void StudentsOverviewView::startLoading()
{
    m_loading = true;
    using Read = std::expected<std::optional<LedgerDocument>, QString>;
    const AnswerOnce<Read> answer;
    m_services.pool->start(
        [answer, read = m_services.read, path = m_services.ledgerPath] { answer.answer(read(path)); });
    // The continuation runs on this screen's thread and is dropped with the screen.
    chain(answer.future()).then(this, [this](const Read& read) { adopt(read); });
}

void StudentsOverviewView::adopt(const std::expected<std::optional<LedgerDocument>, QString>& read)
{
    m_loading = false;
    m_ledger = std::make_unique<FairShareLedger>(m_services.ledgerPath, read, m_services.clock, m_services.pool);
    connect(m_ledger.get(), &FairShareLedger::changed, this, &StudentsOverviewView::renderNudge);
    // What arrived while the file was read is credited now, in its order.
    const QList<AppSnapshot> waiting = std::exchange(m_pending, {});
    for (const AppSnapshot& snapshot : waiting) {
        m_ledger->ingest(snapshot);
        ++m_ingests;
    }
    delete m_loadingLabel;
    m_loadingLabel = nullptr;
    m_leaderboard = new FairShareLeaderboard(m_ledger.get(), m_services.clock);
    m_ledgerColumn->addWidget(m_leaderboard);
    renderNudge();
    emit ledgerReady();
}

void StudentsOverviewView::renderRoster()
{
    m_figures = StudentsOverviewFigures::make(m_store.snapshot());
    m_rosterPanel->setHidden(!m_figures.rosterSubtitle);
    m_notice->setHidden(bool(m_figures.rosterSubtitle));
    if (m_figures.rosterSubtitle)
        m_rosterPanel->setSubtitle(*m_figures.rosterSubtitle);
    // Cards are kept by user name and given their new figures.
    QHash<QString, StudentRosterCard*> kept;
    m_cardOrder.clear();
    for (const StudentRosterFigures& user : std::as_const(m_figures.roster)) {
        StudentRosterCard* card = m_cards.take(user.username);
        if (!card)
            card = new StudentRosterCard;
        card->setValue(user);
        kept.insert(user.username, card);
        m_cardOrder.append(card);
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    while (QLayoutItem* item = m_rosterColumn->takeAt(0))
        delete item;
    for (StudentRosterCard* card : std::as_const(m_cardOrder))
        m_rosterColumn->addWidget(card);
}

void StudentsOverviewView::renderNudge()
{
    const std::optional<NudgeSuggestion>& pending = m_ledger->pendingNudge();
    if (!pending) {
        // The card may be inside its own button's handler: it goes once that has returned.
        if (m_nudge) {
            m_nudge->hide();
            m_nudge->deleteLater();
            m_nudge = nullptr;
        }
        return;
    }
    if (!m_nudge) {
        m_nudge = new AutoNudgeCard(m_ledger.get(), *pending);
        m_column->insertWidget(m_column->count() - 1, m_nudge);
    } else {
        m_nudge->setNudge(*pending);
    }
}

} // namespace kestrov
