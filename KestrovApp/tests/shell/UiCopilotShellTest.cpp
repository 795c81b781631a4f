// The copilot in the whole program, asking the lab's stand-in claude in a temporary home: the sidebar button
// opens the panel for the page with its notice, a chip asks, the thinking row and the teal badge show, the
// answer and its cost arrive, an answer that arrives while the panel is closed lights the green badge, Clear
// empties and Close closes.
#include "TestPaths.h"
#include "shell/ShellWorld.h"

#include "copilot/ODChatEngine.h"
#include "design/components/ODDot.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODChip.h"
#include "design/tokens/ODColor.h"
#include "screens/copilot/ODChatPanel.h"
#include "screens/copilot/ODChatTranscript.h"
#include "shell/ODShellView.h"
#include "shell/ODSidebar.h"
#include "shell/sidebar/ODChatSidebarButton.h"

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

class UiCopilotShell : public ::testing::Test {
protected:
    UiCopilotShell()
    {
        QDir(home.path()).mkpath(u".local/bin"_s);
        const QString tool = home.filePath(u".local/bin/claude"_s);
        QFile::copy(QStringLiteral(KESTROV_SOURCE_DIR "/testlab/standins/claude"), tool);
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    ODShellView& openShell()
    {
        world.writeServers({test::ShellWorld::server(u"gpu-a"_s)});
        world.app().showMainWindow();
        return *world.app().mainWindow()->shell();
    }

    test::TemporaryHome home;
    test::ScopedEnvironmentVariable mode{"KESTROV_CLAUDE_MODE", QByteArray("slow")};
    test::ScopedEnvironmentVariable seconds{"KESTROV_CLAUDE_SECONDS", QByteArray("0.6")};
    test::ShellWorld world;
};

TEST_F(UiCopilotShell, AsksTheToolFromTheSidebarAndShowsWhatComesBack)
{
    ODShellView& shell = openShell();
    shell.navigate(AppSection::hardware);
    ODChatEngine& chat = shell.copilot();
    ODChatSidebarButton* button = shell.sidebar()->copilotButton();
    ODChatPanel* panel = shell.copilotPanel();

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(shell.isCopilotOpen());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(chat.messages().size(), 1);
    EXPECT_EQ(chat.messages()[0].role, ODChatMessage::Role::notice);
    EXPECT_EQ(chat.messages()[0].page, u"Hardware"_s);

    QList<ODChip*> chips = panel->transcript()->chipsBlock()->findChildren<ODChip*>();
    ASSERT_EQ(chips.size(), 2);
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_TRUE(chat.isThinking());
    EXPECT_TRUE(panel->transcript()->thinkingRow()->isVisible());
    ASSERT_NE(button->badgeWidget(), nullptr);
    EXPECT_EQ(button->badgeWidget()->objectName(), u"copilotBadgePulse"_s);
    EXPECT_EQ(button->toolTip(), u"Copilot is asking…"_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isThinking(); }, 15000));
    EXPECT_TRUE(chat.messages().last().text.startsWith(u"The lab's stand-in claude read a prompt of"_s));
    EXPECT_EQ(panel->costText(), u"last $0.012 · 1.0s · session $0.012"_s);
    EXPECT_EQ(button->badgeWidget(), nullptr) << "read as it arrived";

    // A click while a question runs closes the panel and leaves the question running; its answer then waits.
    panel->submit(u"and now?"_s);
    ASSERT_TRUE(chat.isThinking());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(shell.isCopilotOpen());
    EXPECT_TRUE(chat.isThinking());
    ASSERT_NE(button->badgeWidget(), nullptr);
    EXPECT_EQ(button->badgeWidget()->objectName(), u"copilotBadgePulse"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isThinking(); }, 15000));
    ASSERT_NE(button->badgeWidget(), nullptr);
    EXPECT_EQ(button->badgeWidget()->objectName(), u"copilotBadgeDot"_s);
    EXPECT_EQ(static_cast<ODDot*>(button->badgeWidget())->value().color, ODColor::green);
    EXPECT_EQ(button->toolTip(), u"Copilot has an answer ready"_s);

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(shell.isCopilotOpen());
    EXPECT_EQ(button->badgeWidget(), nullptr);
    QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(chat.messages().isEmpty());
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(shell.isCopilotOpen());
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
