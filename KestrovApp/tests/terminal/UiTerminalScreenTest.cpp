// The terminal screen over a store and a stand-in ssh (see TerminalStandIn): what the surface shows for each state,
// the idle placeholder's ssh line, the recipe context, a failed start, the view's size before the first start, and
// the view's ownership.
#include "support/ActionStore.h"
#include "support/TerminalStandIn.h"

#include "design/components/ODEmptyState.h"
#include "design/controls/ODButton.h"
#include "design/tokens/ODFont.h"
#include "recipes/TerminalRecipeCatalog.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/terminal/ODTerminalIdlePlaceholder.h"
#include "screens/terminal/ODTerminalMetricCell.h"
#include "screens/terminal/ODTerminalRail.h"
#include "screens/terminal/ODTerminalRecipeRow.h"
#include "screens/terminal/ODTerminalScreen.h"
#include "screens/terminal/ODTerminalStripIdentity.h"
#include "screens/terminal/ODTerminalSurface.h"
#include "screens/terminal/ODTerminalTopStrip.h"
#include "terminal/TerminalView.h"

#include <QFontMetricsF>

using namespace kestrov;
using Kind = ODTerminalState::Kind;
using Shows = ODTerminalSurfaceShows;

namespace {

struct SurfaceCase {
    const char* name;
    bool server;
    ODTerminalState state;
    Shows shows;
};

class UiTerminalSurfaceTable : public testing::TestWithParam<SurfaceCase> { };

TEST_P(UiTerminalSurfaceTable, FollowsTheServerAndTheState)
{
    EXPECT_EQ(ODTerminalSurface::shows(GetParam().server, GetParam().state), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(
    States,
    UiTerminalSurfaceTable,
    testing::Values(SurfaceCase{"noServerIdle", false, ODTerminalState::idle(), Shows::emptyState},
                    SurfaceCase{"noServerLive", false, ODTerminalState::live(), Shows::emptyState},
                    SurfaceCase{"noServerClosed", false, ODTerminalState::closed(1), Shows::emptyState},
                    SurfaceCase{"idle", true, ODTerminalState::idle(), Shows::placeholder},
                    SurfaceCase{"starting", true, ODTerminalState::starting(), Shows::terminal},
                    SurfaceCase{"live", true, ODTerminalState::live(), Shows::terminal},
                    SurfaceCase{"closed", true, ODTerminalState::closed(std::nullopt), Shows::terminal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiTerminalRecipeContext, ComesFromTheActiveServerOrTheLocalLogin)
{
    const TerminalRecipeContext none = ODTerminalScreen::recipeContext(std::nullopt, QStringLiteral("localme"));
    EXPECT_EQ(none, (TerminalRecipeContext{QStringLiteral("localme"), std::nullopt, std::nullopt, 8765}));

    ServerConfig server = test::standInServer();
    server.inferenceManagerPath = QStringLiteral("/opt/manager");
    server.inferenceManagerPython = QStringLiteral("/opt/manager/.venv/bin/python");
    server.agentPort = 9100;
    EXPECT_EQ(ODTerminalScreen::recipeContext(server, QStringLiteral("ana")),
              (TerminalRecipeContext{QStringLiteral("ana"), QStringLiteral("/opt/manager"),
                                     QStringLiteral("/opt/manager/.venv/bin/python"), 9100}));

    // A blank path leaves its placeholder for the user to fill in.
    server.inferenceManagerPath = QStringLiteral("  ");
    const TerminalRecipeContext blank = ODTerminalScreen::recipeContext(server, QStringLiteral("ana"));
    for (const TerminalRecipe& recipe : TerminalRecipeCatalog::recipes(TerminalRecipeCategory::inference)) {
        if (recipe.id != u"inference.restart")
            continue;
        const ResolvedTerminalRecipe resolved = TerminalRecipeCatalog::resolve(recipe, blank);
        EXPECT_TRUE(resolved.command.contains(u"cd <path> && /opt/manager/.venv/bin/python"));
        EXPECT_EQ(resolved.unresolvedTokens, QList<QString>{QStringLiteral("<path>")});
    }
}

class UiTerminalScreen : public test::ActionStoreTest, protected test::TerminalStandIn {
protected:
    void SetUp() override { ASSERT_TRUE(install()); }

    void TearDown() override
    {
        screen.reset();
        EXPECT_TRUE(QTest::qWaitFor([] { return !test::hasChildren(); }, 5000)) << "a session outlived its screen";
    }

    ODTerminalScreen& open(const QList<ServerConfig>& servers)
    {
        useServers(servers);
        screen = std::make_unique<ODTerminalScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}},
                                                    ODTerminalScreenParts{sshProgram(), clock()});
        screen->resize(1200, 720);
        screen->setStageContext({});
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }

    std::unique_ptr<ODTerminalScreen> screen;
};

TEST_F(UiTerminalScreen, WithoutAServerTheSurfaceSaysSoAndTheStripAndRailStay)
{
    ODTerminalScreen& shown = open({});
    EXPECT_EQ(shown.surface()->showing(), Shows::emptyState);
    EXPECT_TRUE(shown.surface()->emptyStateCover()->isVisible());
    EXPECT_FALSE(shown.surface()->placeholder()->isVisible());
    EXPECT_EQ(shown.surface()->emptyState()->value().title, u"No server configured");
    EXPECT_EQ(shown.surface()->emptyState()->value().hint,
              u"Add one with the first-run wizard or in ~/.kestrov/servers.json, then press Start to open a session.");
    EXPECT_EQ(shown.strip()->identity()->value().serverName, u"no server");
    EXPECT_TRUE(shown.rail()->isVisible());
    EXPECT_EQ(shown.rail()->width(), ODTerminalRail::railWidth);
    EXPECT_EQ(shown.rail()->recipeContext(),
              (TerminalRecipeContext{QStringLiteral("localme"), std::nullopt, std::nullopt, 8765}));
    EXPECT_GE(shown.surface()->width(), ODTerminalSurface::minimumWidth);
}

TEST_F(UiTerminalScreen, ThePlaceholderNamesTheSshLine)
{
    ODTerminalScreen& shown = open({test::standInServer()});
    ODTerminalIdlePlaceholder* placeholder = shown.surface()->placeholder();
    EXPECT_EQ(shown.surface()->showing(), Shows::placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(shown.surface()->emptyStateCover()->isVisible());
    EXPECT_EQ(placeholder->value().sshLine, u"ssh -tt ana@127.0.0.1 · port 2222");
    EXPECT_EQ(placeholder->shownSSHLine(), placeholder->value().sshLine);
}

TEST_F(UiTerminalScreen, ThePlaceholderCutsALongHostInTheMiddleKeepingBothEnds)
{
    ServerConfig server = test::standInServer();
    server.host = QStringLiteral("a-very-long-host-name-") + QString(200, u'h') + QStringLiteral(".end.example");
    ODTerminalScreen& shown = open({server});
    ODTerminalIdlePlaceholder* placeholder = shown.surface()->placeholder();
    const QString line = placeholder->shownSSHLine();
    EXPECT_TRUE(line.startsWith(u"ssh -tt ana@a-very")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(u".end.example · port 2222")) << line.toStdString();
    EXPECT_TRUE(line.contains(u'…'));
    EXPECT_LT(line.size(), placeholder->value().sshLine.size());
}

// The strip has room for the start of the reason only: the placeholder shows all of it, wrapped, at the screen's
// width and at the surface's narrowest.
TEST_F(UiTerminalScreen, AFailedStartShowsThePlaceholderAgainWithTheWholeReason)
{
    ServerConfig hostile = test::standInServer();
    hostile.host = QStringLiteral("-oProxyCommand=touch /tmp/owned");
    ODTerminalScreen& shown = open({hostile});
    QTest::mouseClick(shown.strip()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.controller().lastError().has_value(); }, 5000));
    EXPECT_EQ(shown.controller().state(), ODTerminalState::idle());
    EXPECT_EQ(shown.surface()->showing(), Shows::placeholder);
    ODTerminalIdlePlaceholder* placeholder = shown.surface()->placeholder();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(shown.strip()->errorLine()->isVisible());
    const QString reason = *shown.controller().lastError();
    EXPECT_TRUE(reason.startsWith(u"SSH cannot use this server's host name")) << reason.toStdString();
    for (const int width : {1200, ODTerminalSurface::minimumWidth + ODTerminalRail::railWidth + 1}) {
        shown.resize(width, 720);
        QCoreApplication::processEvents();
        SCOPED_TRACE(placeholder->width());
        const QStringList lines = placeholder->failureLines();
        EXPECT_GE(lines.size(), 2);
        // Nothing left out or cut, wherever the lines break.
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(reason).remove(u' '));
        for (const QString& line : lines) {
            EXPECT_LE(QFontMetricsF(ODFont::mono(10.5)).horizontalAdvance(line),
                      placeholder->width() - 2 * ODTerminalIdlePlaceholder::padding)
                << line.toStdString();
        }
    }

    // The next start clears it with the strip's line.
    shown.controller().start(test::standInServer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.controller().lastError().has_value(); }, 5000));
    EXPECT_TRUE(placeholder->failureLines().isEmpty());
}

TEST_F(UiTerminalScreen, TheViewHasItsSizeBeforeTheFirstStartAndTakesTheFocusWhenLive)
{
    ODTerminalScreen& shown = open({test::standInServer()});
    TerminalView* view = shown.surface()->view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), shown.surface());
    EXPECT_EQ(view->size(), shown.surface()->size());
    const QSize before = view->size();
    const int columns = view->columns();
    const int rows = view->rows();
    EXPECT_GT(columns, 80);
    // The view's own size is no session's: the strip waits for one.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.controller().cols(), 0);
    EXPECT_EQ(shown.strip()->ptyCell()->value().text, u"—");

    QTest::mouseClick(shown.strip()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(shown.controller(), Kind::live));
    EXPECT_EQ(shown.surface()->showing(), Shows::terminal);
    EXPECT_FALSE(shown.surface()->placeholder()->isVisible());
    EXPECT_EQ(view->size(), before);
    EXPECT_EQ(shown.controller().cols(), columns);
    EXPECT_EQ(shown.controller().rows(), rows);
    EXPECT_EQ(shown.focusWidget(), view);
    ASSERT_TRUE(waitForFile(QStringLiteral("argv")));

    // After the end the view stays, with its last screen.
    QTest::mouseClick(shown.strip()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(shown.controller(), Kind::closed));
    EXPECT_EQ(shown.surface()->showing(), Shows::terminal);
    // The ended session's size stands, a later resize of the view notwithstanding.
    const QString ended = QString::number(columns) + u'×' + QString::number(rows);
    EXPECT_EQ(shown.strip()->ptyCell()->value().text, ended);
    view->resize(view->width() / 2, view->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.strip()->ptyCell()->value().text, ended);
    EXPECT_FALSE(shown.surface()->placeholder()->isVisible());
}

TEST_F(UiTerminalScreen, TheViewIsTheControllersAndIsDeletedOnceWithTheScreen)
{
    ODTerminalScreen& shown = open({test::standInServer()});
    QPointer<TerminalView> view = shown.surface()->view();
    QTest::mouseClick(shown.strip()->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForState(shown.controller(), Kind::live));
    screen.reset();
    EXPECT_FALSE(view);

    // A surface alone hands the view back when it goes.
    auto controller = makeController();
    auto* surface = new ODTerminalSurface(*controller);
    QPointer<TerminalView> hosted = surface->view();
    EXPECT_EQ(hosted->parentWidget(), surface);
    delete surface;
    ASSERT_TRUE(hosted);
    EXPECT_EQ(hosted->parentWidget(), nullptr);
    controller.reset();
    EXPECT_FALSE(hosted);
}

} // namespace
