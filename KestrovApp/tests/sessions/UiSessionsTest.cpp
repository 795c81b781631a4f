#include "QtPrinting.h"

#include "design/components/ODDanthDot.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODKPIRow.h"
#include "design/components/ODScreenHeading.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"
#include "design/tokens/ODColor.h"
#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/cards/ODActiveSessionCard.h"
#include "screens/sessions/cards/ODActiveSessionHeader.h"
#include "screens/sessions/cards/ODCommandCell.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/cards/ODLoginHistoryCard.h"
#include "screens/sessions/cards/ODMyProcessesCard.h"
#include "screens/sessions/cards/ODRecentCommandsCard.h"
#include "screens/sessions/cards/ODSessionDetailLine.h"
#include "support/ActionStore.h"
#include "support/MotionTime.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

// The sessions screen over a store whose one configured server is "alpha" of the user "Ana".
class UiSessions : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ServerConfig alpha;
        alpha.id = QUuid::createUuid();
        alpha.name = u"alpha"_s;
        alpha.host = u"alpha.lab"_s;
        alpha.user = u"Ana"_s;
        useServers({alpha});
        screen = std::make_unique<ODSessionsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        screen->resize(1100, 900);
        screen->show();
    }

    void TearDown() override { screen.reset(); }

    static SSHAuthEvent signIn(const QString& id, int minutesAgo)
    {
        SSHAuthEvent event;
        event.id = id;
        event.type = u"success"_s;
        event.user = u"ana"_s;
        event.remoteIP = u"198.51.100.7"_s;
        event.lastSeen = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        return event;
    }

    static ProcessStat process(qint64 pid, double cpu)
    {
        ProcessStat p;
        p.serverName = u"alpha"_s;
        p.pid = pid;
        p.owner = u"ana"_s;
        p.cpuPercent = cpu;
        p.executable = u"python3"_s;
        return p;
    }

    void show(QList<SSHAuthEvent> events, QList<ProcessStat> processes, QList<QString> commands = {})
    {
        screen->setStageContext(stage(std::move(events), std::move(processes), std::move(commands)));
        QCoreApplication::processEvents();
    }

    static ODStageContext stage(QList<SSHAuthEvent> events, QList<ProcessStat> processes, QList<QString> commands)
    {
        ODStageContext context;
        NetworkSummary network;
        network.serverName = u"alpha"_s;
        network.sshEvents = std::move(events);
        context.snapshot.networkSummaries = {network};
        context.snapshot.processes = std::move(processes);
        UsageSummary usage;
        usage.days = 30;
        StudentUsage row;
        row.username = u"ana"_s;
        row.loginCount = 2;
        row.recentCommands = std::move(commands);
        ConnectionSource home;
        home.source = u"198.51.100.7"_s;
        home.displayName = u"Home"_s;
        home.isCurrent = true;
        row.connectionSources = {home};
        usage.students = {row};
        context.snapshot.usageSummaries = {usage};
        return context;
    }

    std::unique_ptr<ODSessionsScreen> screen;
};

TEST_F(UiSessions, AnEmptySnapshotShowsEveryEmptyState)
{
    screen->setStageContext({});
    EXPECT_EQ(screen->heading()->value().subtitle, u"Ana"_s);
    EXPECT_TRUE(screen->loginHistoryCard()->showsEmptyState());
    EXPECT_EQ(screen->loginHistoryCard()->eyebrow(), u"LOGIN HISTORY"_s);
    EXPECT_TRUE(screen->sourcesCard()->showsEmptyState());
    EXPECT_FALSE(screen->sourcesCard()->eyebrow()->value().trailing);
    EXPECT_TRUE(screen->processesCard()->showsEmptyState());
    EXPECT_TRUE(screen->commandsCard()->isHidden());
    EXPECT_TRUE(screen->activeSessionCard()->originLine()->isHidden());
    EXPECT_EQ(screen->activeSessionCard()->header()->value().stateText, u"unknown"_s);
    EXPECT_EQ(screen->activeSessionCard()->serverLine()->value().value, u"alpha (alpha.lab)"_s);
    ASSERT_EQ(screen->kpiRow()->tiles().size(), 4);
    EXPECT_EQ(screen->kpiRow()->tiles()[0].value, u"0"_s);
}

// The usage report counts four logins over 14 days but lists no origin, and the SSH log holds no sign-in: the
// heading, the tiles and the two cards each say what they count rather than contradict one another.
TEST_F(UiSessions, LoginsOfTheUsageReportAndSignInsOfTheLogSayWhatTheyCount)
{
    ODStageContext context;
    UsageSummary usage;
    usage.days = 14;
    StudentUsage row;
    row.username = u"ana"_s;
    row.loginCount = 4;
    usage.students = {row};
    context.snapshot.usageSummaries = {usage};
    screen->setStageContext(context);
    QCoreApplication::processEvents();

    EXPECT_EQ(screen->heading()->value().subtitle, u"Ana · 4 logins in 14d"_s);
    ASSERT_EQ(screen->kpiRow()->tiles().size(), 4);
    const ODKPITile logins = screen->kpiRow()->tiles()[0];
    EXPECT_EQ(logins.value + u' ' + logins.unit.value_or(QString()), u"4 in 14d"_s);
    ASSERT_TRUE(screen->loginHistoryCard()->showsEmptyState());
    const auto* history = screen->loginHistoryCard()->findChild<ODEmptyState*>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->value().title, u"No SSH sign-ins seen"_s);
    EXPECT_TRUE(history->value().hint.contains(u"usage report"_s)) << history->value().hint.toStdString();
    ASSERT_TRUE(screen->sourcesCard()->showsEmptyState());
    const auto* sources = screen->sourcesCard()->findChild<ODEmptyState*>();
    ASSERT_NE(sources, nullptr);
    EXPECT_TRUE(sources->value().hint.contains(u"usage report"_s)) << sources->value().hint.toStdString();
}

TEST_F(UiSessions, ASecondSnapshotKeepsUnchangedRowsAsTheSameWidgets)
{
    show({signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(1, 10), process(2, 5)});
    const QList<ODLoginHistoryRow*> logins = screen->loginHistoryCard()->rows();
    const QList<ODMyProcessRow*> processes = screen->processesCard()->rows();
    ASSERT_EQ(logins.size(), 2);
    ASSERT_EQ(processes.size(), 2);
    EXPECT_FALSE(screen->loginHistoryCard()->showsEmptyState());
    EXPECT_EQ(screen->loginHistoryCard()->eyebrow(), u"LOGIN HISTORY · last(2)"_s);

    show({signIn(u"c"_s, 1), signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(2, 50), process(1, 10), process(3, 1)});
    const QList<ODLoginHistoryRow*> after = screen->loginHistoryCard()->rows();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0]->value().id, u"c"_s);
    EXPECT_EQ(after[1], logins[0]);
    EXPECT_EQ(after[2], logins[1]);
    const QList<ODMyProcessRow*> sorted = screen->processesCard()->rows();
    ASSERT_EQ(sorted.size(), 3);
    // Process 2 now leads with the widget it had.
    EXPECT_EQ(sorted[0], processes[1]);
    EXPECT_EQ(sorted[1], processes[0]);
    EXPECT_EQ(sorted[2]->value().pid, 3);
}

// A new sign-in and a new busiest process come down from the top into the first place of their lists as they fade
// in, and stand there, drawn as any other row, once the 0.25 s are over; the rows they push down are the same widgets.
TEST_F(UiSessions, NewRowsComeDownFromTheTopToTheFirstPlace)
{
    test::MotionTime time;
    show({signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(1, 10), process(2, 5)});
    ODLoginHistoryRow* first = screen->loginHistoryCard()->rows().value(0);
    ODMyProcessRow* busiest = screen->processesCard()->rows().value(0);
    ASSERT_TRUE(first && busiest);
    const QRect firstPlace = first->geometry();
    const QRect busiestPlace = busiest->geometry();

    show({signIn(u"c"_s, 1), signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(3, 90), process(1, 10), process(2, 5)});
    ODLoginHistoryRow* login = screen->loginHistoryCard()->rows().value(0);
    ODMyProcessRow* process = screen->processesCard()->rows().value(0);
    ASSERT_TRUE(login && process);
    ASSERT_EQ(login->value().id, u"c"_s);
    ASSERT_EQ(process->value().pid, 3);
    const WidgetFades& loginFades = screen->loginHistoryCard()->fades();
    const WidgetFades& processFades = screen->processesCard()->fades();
    EXPECT_GT(loginFades.raisedBy(login, time.now()), 0) << "it starts above its place";
    EXPECT_GT(processFades.raisedBy(process, time.now()), 0);
    time.step(125);
    EXPECT_GT(loginFades.raisedBy(login, time.now()), 0);
    EXPECT_LT(loginFades.raisedBy(login, time.now()), login->height());
    EXPECT_GT(loginFades.presence(login, time.now()), 0);
    EXPECT_LT(loginFades.presence(login, time.now()), 1);
    time.step(150);
    QCoreApplication::processEvents();

    EXPECT_DOUBLE_EQ(loginFades.raisedBy(login, time.now()), 0);
    EXPECT_DOUBLE_EQ(processFades.raisedBy(process, time.now()), 0);
    EXPECT_EQ(login->graphicsEffect(), nullptr);
    EXPECT_EQ(process->graphicsEffect(), nullptr);
    EXPECT_EQ(login->geometry().topLeft(), firstPlace.topLeft());
    EXPECT_EQ(process->geometry().topLeft(), busiestPlace.topLeft());
    EXPECT_EQ(screen->loginHistoryCard()->rows().value(1), first);
    EXPECT_GT(first->geometry().top(), login->geometry().bottom());
    EXPECT_EQ(screen->processesCard()->rows().value(1), busiest);
    EXPECT_GT(busiest->geometry().top(), process->geometry().bottom());
}

// While motion is reduced a new row stands at its place at once, with nothing over it.
TEST_F(UiSessions, NewRowsStandAtTheirPlaceAtOnceWhileMotionIsReduced)
{
    show({signIn(u"a"_s, 10)}, {process(1, 10)});
    const QRect firstPlace = screen->loginHistoryCard()->rows().value(0)->geometry();
    ReducedMotion::set(true);
    const auto guard = qScopeGuard([] { ReducedMotion::set(false); });
    show({signIn(u"c"_s, 1), signIn(u"a"_s, 10)}, {process(1, 10)});
    ODLoginHistoryRow* login = screen->loginHistoryCard()->rows().value(0);
    ASSERT_TRUE(login);
    ASSERT_EQ(login->value().id, u"c"_s);
    EXPECT_EQ(login->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(screen->loginHistoryCard()->fades().raisedBy(login, MotionClock::now()), 0);
    EXPECT_EQ(login->geometry().topLeft(), firstPlace.topLeft());
}

// Rows that stay slide from where they stood to their new place over the list's 0.25 s; while motion is reduced
// they take it at once.
TEST_F(UiSessions, RowsThatStaySlideToTheirNewPlaceUnlessMotionIsReduced)
{
    test::MotionTime time;
    for (const bool reduced : {false, true}) {
        ReducedMotion::set(false);
        show({signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(1, 10), process(2, 5)});
        show({signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(1, 10), process(2, 5)});
        time.step(300);
        ODMyProcessRow* one = screen->processesCard()->rows().value(0);
        ODMyProcessRow* two = screen->processesCard()->rows().value(1);
        ASSERT_TRUE(one && two);
        ASSERT_EQ(two->value().pid, 2);
        const int gap = two->y() - one->y();
        ASSERT_GT(gap, 0);

        ReducedMotion::set(reduced);
        show({signIn(u"a"_s, 10), signIn(u"b"_s, 20)}, {process(1, 1), process(2, 50)});
        ASSERT_EQ(screen->processesCard()->rows().value(0), two) << "the busier one leads with its own widget";
        time.step(0);
        const WidgetFades& fades = screen->processesCard()->fades();
        if (reduced) {
            EXPECT_EQ(fades.slidOffset(two, time.now()), QPointF()) << "it stands at its new place at once";
            EXPECT_EQ(two->graphicsEffect(), nullptr);
            continue;
        }
        EXPECT_EQ(fades.slidOffset(two, time.now()), QPointF(0, gap)) << "drawn where it stood, below";
        EXPECT_EQ(fades.slidOffset(one, time.now()), QPointF(0, -gap));
        time.step(125);
        EXPECT_GT(fades.slidOffset(two, time.now()).y(), 0);
        EXPECT_LT(fades.slidOffset(two, time.now()).y(), gap);
        time.step(150);
        EXPECT_EQ(fades.slidOffset(two, time.now()), QPointF());
        EXPECT_EQ(two->graphicsEffect(), nullptr);
        EXPECT_LT(two->y(), one->y());
    }
}

TEST_F(UiSessions, AnOriginRowStoresItsIdentityOnClickEnterAndSpace)
{
    show({}, {});
    ASSERT_EQ(screen->sourcesCard()->rows().size(), 1);
    ODConnectionSourceRow* row = screen->sourcesCard()->rows().first();
    EXPECT_EQ(row->toolTip().contains(u"Open Home detail"_s), true);
    EXPECT_FALSE(screen->detailSourceID());
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(screen->detailSourceID(), u"198.51.100.7-unknown-true"_s);
    EXPECT_EQ(screen->selectedSource()->displayName, u"Home"_s);
    EXPECT_EQ(screen->activeSessionCard()->originLine()->value().value, u"Unknown"_s);
    EXPECT_EQ(screen->activeSessionCard()->originLine()->isHidden(), false);
}

TEST_F(UiSessions, EnterAndSpaceOpenAnOriginRow)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        screen = std::make_unique<ODSessionsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        screen->resize(1100, 900);
        screen->show();
        show({}, {});
        ODConnectionSourceRow* row = screen->sourcesCard()->rows().first();
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, key);
        QTest::qWait(200);
        EXPECT_EQ(screen->detailSourceID(), u"198.51.100.7-unknown-true"_s) << key;
    }
}

// A change of the active server's state swaps the breathing dot for a still one and fades the header over 0.6 s.
TEST_F(UiSessions, TheHeaderFollowsTheServersState)
{
    ODStageContext context;
    ServerSummary alpha;
    alpha.name = u"alpha"_s;
    alpha.state = ServerConnectionState::connected;
    context.snapshot.servers = {alpha};
    screen->setStageContext(context);
    ODActiveSessionHeader* header = screen->activeSessionCard()->header();
    EXPECT_EQ(header->value().stateText, u"connected"_s);
    EXPECT_TRUE(qobject_cast<ODDanthDot*>(header->dot()));

    context.snapshot.servers.first().state = ServerConnectionState::offline;
    screen->setStageContext(context);
    EXPECT_EQ(header->value().stateText, u"offline"_s);
    EXPECT_EQ(header->value().stateColor, ODColor::red);
    EXPECT_FALSE(qobject_cast<ODDanthDot*>(header->dot()));
    const qint64 now = MotionClock::now();
    EXPECT_LT(header->change(now), 1);
    EXPECT_EQ(header->change(now + 600), 1);
}

// The dot's glow reaches past the header's height and the card's padding: it is drawn whole, and the dot
// itself stands at the padding like every other line.
TEST_F(UiSessions, TheStateDotsGlowIsWholeAndItsDotAlignsWithTheLines)
{
    ODStageContext context;
    ServerSummary alpha;
    alpha.name = u"alpha"_s;
    for (const ServerConnectionState state : {ServerConnectionState::connected, ServerConnectionState::offline}) {
        SCOPED_TRACE(int(state));
        alpha.state = state;
        context.snapshot.servers = {alpha};
        screen->setStageContext(context);
        QCoreApplication::processEvents();
        ODActiveSessionCard* card = screen->activeSessionCard();
        const ODDot* dot = card->header()->dot();
        ASSERT_TRUE(dot->isVisible());
        const QRect glow(dot->parentWidget()->mapTo(card, dot->paintedGeometry().topLeft()),
                         dot->paintedGeometry().size());
        const auto inside = [card](const QWidget* w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
        EXPECT_TRUE(inside(dot->parentWidget()).contains(glow));
        EXPECT_GT(glow.top(), inside(card->header()).top() - ODActiveSessionHeader::glowRoom);
        EXPECT_LT(glow.top(), inside(card->header()).top());
        EXPECT_LT(glow.left(), inside(card->userLine()).left());
        EXPECT_EQ(inside(dot).left(), inside(card->userLine()).left());
        EXPECT_EQ(inside(dot).left(), 17);
    }
}

TEST_F(UiSessions, ThirtyOneCommandsShowThirtyCellsAndTheRestCounted)
{
    QList<QString> commands;
    for (int i = 0; i < 31; ++i)
        commands << u"cmd "_s + QString::number(i);
    show({}, {}, commands);
    EXPECT_FALSE(screen->commandsCard()->isHidden());
    EXPECT_EQ(screen->commandsCard()->cells().size(), 30);
    EXPECT_EQ(screen->commandsCard()->eyebrow()->value().trailing, u"31"_s);
    EXPECT_FALSE(screen->commandsCard()->moreLabel()->isHidden());
    EXPECT_EQ(screen->commandsCard()->moreLabel()->text(), u"+1 more"_s);
    show({}, {}, commands.first(30));
    EXPECT_EQ(screen->commandsCard()->cells().size(), 30);
    EXPECT_TRUE(screen->commandsCard()->moreLabel()->isHidden());
}

// A busy day given to a screen before it shows, on a page that takes the height the screen asks for at its width
// (as a window sized to its content does): every row of every card is shown whole, none cut off by its card or by
// the card's row.
TEST_F(UiSessions, ABusyDayMeasuredBeforeShowingShowsEveryRowWhole)
{
    screen->hide();
    QList<SSHAuthEvent> events;
    for (int i = 0; i < 5; ++i)
        events << signIn(u"sign-in-"_s + QString::number(i), 60 * i + 5);
    QList<ProcessStat> processes;
    for (int i = 0; i < 4; ++i)
        processes << process(51000 + i, 20.0 * i + 3);
    QList<QString> commands;
    for (int i = 0; i < 31; ++i)
        commands << u"squeue -u ana --format=%i  # "_s + QString::number(i);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* busy = new ODSessionsScreen(ODScreenServices{store(), m_preferences, [](AppSection) {}});
    column->addWidget(busy);
    page.resize(1100, 400);
    busy->setStageContext(stage(events, processes, commands));
    page.resize(1100, std::max(400, column->totalHeightForWidth(1100)));
    page.show();
    QCoreApplication::processEvents();

    QList<QWidget*> rows;
    for (QWidget* row : busy->loginHistoryCard()->rows())
        rows << row;
    for (QWidget* row : busy->processesCard()->rows())
        rows << row;
    for (QWidget* row : busy->sourcesCard()->rows())
        rows << row;
    for (QWidget* cell : busy->commandsCard()->cells())
        rows << cell;
    rows << busy->commandsCard()->moreLabel();
    ASSERT_EQ(rows.size(), 5 + 4 + 1 + 30 + 1);
    for (QWidget* row : std::as_const(rows)) {
        ASSERT_TRUE(row->isVisible());
        EXPECT_EQ(row->visibleRegion().boundingRect(), row->rect())
            << row->metaObject()->className() << " at " << row->mapTo(&page, QPoint()).y() << " of a page "
            << page.height() << " high";
    }
    // Once shown, the card that keeps to its content takes its cap again, at the width it was given.
    EXPECT_EQ(busy->commandsCard()->maximumHeight(), busy->commandsCard()->height());
}

} // namespace
} // namespace kestrov
