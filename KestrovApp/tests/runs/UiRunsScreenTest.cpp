#include "RunsFixtures.h"
#include "design/components/ODScreenHeading.h"
#include "screens/runs/ODRunTile.h"
#include "screens/runs/ODRunsScreen.h"
#include "shell/SectionScreens.h"
#include "shell/ShellWorld.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace runs_test;
using namespace Qt::StringLiterals;

// The runs screen as the content switch builds it for its section, shown at a width of two columns.
class UiRunsScreen : public ::testing::Test {
protected:
    UiRunsScreen()
    {
        ODScreen* made = SectionScreens::forSection(AppSection::runs)
                             .make({world.app().store(), world.preferences, [](AppSection) {}});
        screen.reset(qobject_cast<ODRunsScreen*>(made));
        if (!screen)
            delete made;
    }

    void show(const ODStageContext& context)
    {
        screen->setClock([] { return noon; });
        screen->setStageContext(context);
        screen->resize(800, 900);
        screen->show();
        QCoreApplication::processEvents();
    }

    test::ShellWorld world;
    std::unique_ptr<ODRunsScreen> screen;
};

// What a tooltip shows, read the way the tooltip reads it.
QString shownToolTip(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

TEST_F(UiRunsScreen, WithoutRunsShowsTheEmptyCardAndAHeadingWithoutSubtitle)
{
    ASSERT_TRUE(screen) << "the runs section builds the runs screen";
    show({});
    EXPECT_TRUE(screen->showsEmptyState());
    EXPECT_TRUE(screen->tiles().isEmpty());
    EXPECT_EQ(screen->heading()->value().title, u"Training Runs");
    EXPECT_EQ(screen->heading()->value().subtitle, std::nullopt);

    show({snapshotOf({workload(u"w"_s)}), {}});
    EXPECT_FALSE(screen->showsEmptyState());
    EXPECT_EQ(screen->heading()->value().subtitle, u"1 workload");
    ASSERT_EQ(screen->tiles().size(), 1);
    EXPECT_TRUE(screen->tiles()[0]->isVisible());
}

TEST_F(UiRunsScreen, AClickAndSpaceOnAFocusedTileChooseThatTilesRun)
{
    ASSERT_TRUE(screen);
    TrainingRun onA = workload(u"bert"_s, u"gpu-lab-a"_s, RunStatus::running, at(9));
    TrainingRun onB = workload(u"bert"_s, u"gpu-lab-b"_s, RunStatus::running, at(10));
    onB.gpuUtilization = 91;
    show({snapshotOf({onA, onB}), {}});
    ASSERT_EQ(screen->tiles().size(), 2);
    // The newer start comes first: gpu-lab-b's tile.
    ODRunTile* first = screen->tiles()[0];
    ODRunTile* second = screen->tiles()[1];
    EXPECT_EQ(first->figures().key, (ODRunKey{u"gpu-lab-b"_s, u"bert"_s}));
    EXPECT_EQ(first->focusPolicy(), Qt::TabFocus);
    QSignalSpy chosen(screen.get(), &ODRunsScreen::detailKeyChanged);

    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(screen->detailKey(), (ODRunKey{u"gpu-lab-a"_s, u"bert"_s}));
    EXPECT_EQ(screen->detailRun(), onA);

    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_EQ(screen->detailRun(), onB);

    // A new snapshot keeps the choice and the tiles; without the run the choice stays but names no run.
    onB.gpuUtilization = 12;
    show({snapshotOf({onA, onB}), {}});
    EXPECT_EQ(screen->tiles()[0], first);
    EXPECT_EQ(screen->detailRun()->gpuUtilization, 12);
    show({snapshotOf({onA}), {}});
    EXPECT_EQ(screen->detailKey(), (ODRunKey{u"gpu-lab-b"_s, u"bert"_s}));
    EXPECT_EQ(screen->detailRun(), std::nullopt);
    screen->clearDetail();
    EXPECT_EQ(screen->detailKey(), std::nullopt);
}

TEST_F(UiRunsScreen, MarkupInARunNameShowsLiterallyInTheTileAndItsToolTip)
{
    ASSERT_TRUE(screen);
    const QString name = u"<b>bold</b> <img src=\"/etc/passwd\"> run"_s;
    show({snapshotOf({workload(name)}), {}});
    ASSERT_EQ(screen->tiles().size(), 1);
    const ODRunTile* tile = screen->tiles()[0];
    EXPECT_EQ(tile->figures().name, name);
    EXPECT_FALSE(tile->toolTip().contains(u"<img"_s)) << tile->toolTip().toStdString();
    EXPECT_EQ(shownToolTip(tile->toolTip()), u"Open "_s + name + u" detail"_s);
}

} // namespace
} // namespace kestrov
