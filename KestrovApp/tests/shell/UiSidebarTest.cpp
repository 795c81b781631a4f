// The sidebar inside the shell, over a store answered by hand: the server line, live counts, picking rows, the
// copilot's button, long names and a desktop of any colours.
#include "shell/ShellWorld.h"
#include "support/RenderedWidget.h"

#include "design/motion/MotionClock.h"
#include "design/paint/ODPaintedWidget.h"
#include "shell/ODShellView.h"
#include "shell/ODSidebar.h"
#include "shell/sidebar/ODChatSidebarButton.h"
#include "shell/sidebar/ODNavRow.h"
#include "shell/sidebar/ODSidebarStatusCard.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiSidebar : public ::testing::Test {
protected:
    UiSidebar()
    {
        MotionClock::setTimeSource([] { return qint64(0); });
    }
    ~UiSidebar() override { MotionClock::setTimeSource({}); }

    ODShellView& openShell(const QList<ServerConfig>& servers)
    {
        world.writeServers(servers);
        world.app().showMainWindow();
        return *world.app().mainWindow()->shell();
    }

    // Answers every collection still waiting, and one more refresh, with `snapshot`.
    void publish(const AppSnapshot& snapshot)
    {
        world.monotonic += std::chrono::seconds(3);
        world.app().store().refresh(false);
        for (qsizetype i = 0; i < world.pending.size(); ++i)
            world.answer(snapshot);
    }

    static ServerConfig disabled(ServerConfig server)
    {
        server.isEnabled = false;
        return server;
    }

    test::ShellWorld world;
};

TEST_F(UiSidebar, TheCardNamesTheFirstEnabledRecordElseTheFirst)
{
    ODShellView& shell
        = openShell({disabled(test::ShellWorld::server(u"gpu-old"_s)), test::ShellWorld::server(u"gpu-new"_s)});
    auto* card = shell.sidebar()->findChild<ODSidebarStatusCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->value().serverName, u"gpu-new"_s);
    EXPECT_EQ(card->value().modeText, u"waiting"_s) << "no pass has reported gpu-new yet";
    EXPECT_EQ(shell.sidebar()->model().userLine, u"ana · user"_s);

    world.writeServers({disabled(test::ShellWorld::server(u"gpu-old"_s)), disabled(test::ShellWorld::server(u"x"_s))});
    publish(AppSnapshot::empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->value().serverName == u"gpu-old"_s; }, 2000));
}

// A server the card calls offline or waiting is named whole at the sidebar's width: the word is longer than "live",
// and the card gives up the pass's time for it.
TEST_F(UiSidebar, AnUnreadServerKeepsItsWholeName)
{
    const ServerConfig record = test::ShellWorld::server(u"dead-box"_s);
    ODShellView& shell = openShell({record});
    auto* card = shell.sidebar()->findChild<ODSidebarStatusCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->value().modeText, u"waiting"_s);
    EXPECT_EQ(card->shownServerName(), u"dead-box"_s);

    AppSnapshot refused = AppSnapshot::empty();
    ServerSummary summary;
    summary.id = record.id;
    summary.name = record.name;
    summary.state = ServerConnectionState::offline;
    refused.servers = {summary};
    publish(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->value().modeText == u"offline"_s; }, 2000));
    EXPECT_EQ(card->shownServerName(), u"dead-box"_s);
    EXPECT_TRUE(card->value().clock.isEmpty());
}

TEST_F(UiSidebar, ANewSnapshotBringsItsCountsToTheRows)
{
    ODShellView& shell = openShell({test::ShellWorld::server(u"gpu-a"_s)});
    auto* alerts = shell.sidebar()->findChild<ODNavRow*>(u"nav-alerts"_s);
    ASSERT_NE(alerts, nullptr);
    EXPECT_EQ(alerts->value().badge, std::nullopt);

    // The badge counts what the viewer sees: the alerts about ana's processes, not another account's.
    AppSnapshot snapshot = AppSnapshot::empty();
    KestrovAlert own;
    own.title = u"Process CPU runaway"_s;
    own.processes = {AlertProcessEntry{u"ana"_s, 10, {}}};
    for (int i = 0; i < 3; ++i)
        snapshot.alerts.append(own);
    KestrovAlert other = own;
    other.processes = {AlertProcessEntry{u"kolbe"_s, 11, {}}};
    snapshot.alerts.append(other);
    publish(snapshot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts->value().badge.has_value(); }, 2000));
    EXPECT_EQ(alerts->value().badge->text, u"3"_s);
}

TEST_F(UiSidebar, TheCopilotButtonOpensAndClosesThePanelAndSaysWhatItWillDo)
{
    ODShellView& shell = openShell({test::ShellWorld::server(u"gpu-a"_s)});
    shell.navigate(AppSection::hardware);
    auto* button = shell.sidebar()->findChild<ODChatSidebarButton*>(u"copilotButton"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), u"Copilot"_s);
    EXPECT_EQ(button->toolTip(), u"Ask Copilot about Hardware"_s);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shell.isCopilotOpen());
    EXPECT_EQ(button->toolTip(), u"Close Copilot"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(shell.isCopilotOpen());
}

// The badge and its glow are drawn inside the button, which clips what it holds: a glow cut at its edge shows square.
// Only the tile takes clicks, not the room kept for the glow.
TEST(UiChatSidebarButton, EveryBadgeIsDrawnWhollyInsideTheButtonAndOnlyTheTileTakesClicks)
{
    using State = ODChatSidebarButton::State;
    const struct {
        const char* name;
        State state;
    } cases[] = {
        {"thinking", State{false, true, false, false}},
        {"answer waiting", State{false, false, true, false}},
        {"failure waiting", State{false, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ODChatSidebarButton button;
        button.setState(c.state, AppSection::hardware);
        button.show();
        auto* badge = qobject_cast<ODPaintedWidget*>(button.badgeWidget());
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(button.rect().contains(badge->paintedGeometry()))
            << badge->paintedGeometry().x() << "," << badge->paintedGeometry().y() << " "
            << badge->paintedGeometry().width() << "x" << badge->paintedGeometry().height();
    }
    ODChatSidebarButton button;
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicked.size(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(UiSidebar, LongNamesStayOnOneLineAndAreShortened)
{
    const QString longName = u"gpu-lab-a100-eighty-gigabyte-partition-west-wing"_s;
    const ServerConfig record = test::ShellWorld::server(longName);
    ODShellView& shell = openShell({record});
    auto* card = shell.sidebar()->findChild<ODSidebarStatusCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->value().serverName, longName);
    // A pass read the server: the card reads "live", as it does most of the time.
    AppSnapshot read = AppSnapshot::empty();
    ServerSummary summary;
    summary.id = record.id;
    summary.name = longName;
    summary.state = ServerConnectionState::connected;
    read.servers = {summary};
    publish(read);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->value().modeText == u"live"_s; }, 2000));
    const QString shown = card->shownServerName();
    EXPECT_TRUE(shown.contains(u'…') && shown.startsWith(u"gpu"_s) && shown.endsWith(u'g')) << shown.toStdString();
    EXPECT_LT(shown.size(), 16);

    ODSidebarRow value;
    value.section = AppSection::usage;
    value.title = u"Usage Insights Across Every Lab Server"_s;
    value.icon = u"sparkles"_s;
    value.badge = ODNavBadgeValue{u"150"_s, Qt::red};
    ODNavRow row(value);
    row.resize(194, ODNavRow::rowHeight);
    EXPECT_TRUE(row.shownTitle().endsWith(u'…')) << row.shownTitle().toStdString();
    EXPECT_EQ(row.sizeHint().height(), ODNavRow::rowHeight);
}

TEST_F(UiSidebar, LooksTheSameOnALightAndADarkDesktop)
{
    ODShellView& shell = openShell({test::ShellWorld::server(u"gpu-a"_s)});
    const QPalette desktop = QApplication::palette();
    QPalette light(QColor(240, 240, 240), QColor(255, 255, 255));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Text, Qt::black);
    QPalette dark(QColor(45, 45, 45), QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);

    // Widgets take a new desktop palette once the events it posts are handled.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    const QImage onLight = test::rendered(*shell.sidebar());
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const QImage onDark = test::rendered(*shell.sidebar());
    QApplication::setPalette(desktop);
    EXPECT_TRUE(onLight == onDark) << "a desktop colour reaches the sidebar";
}

} // namespace
