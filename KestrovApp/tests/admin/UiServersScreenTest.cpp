// The servers screen built as the content switch builds it, over an in-memory store: the empty state, cards keyed
// by record with the first summary of their name, "+ add server" on the new-record template, a delete in the
// editor taking the card away, a click opening the detail sheet, and each card's own test.
#include "QtPrinting.h"
#include "admin/ServerEditWorld.h"

#include "design/components/ODDanthDot.h"
#include "design/controls/ODButton.h"
#include "screens/admin/ODServerCard.h"
#include "screens/admin/ODServerDetailSheet.h"
#include "screens/admin/ODServersModule.h"
#include "servers/AccountName.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

class UiServersScreen : public ::testing::Test {
protected:
    void build()
    {
        screen = std::make_unique<ODServersModule>(
            ODScreenServices{world.store(), world.preferences, [](AppSection) {}}, world.connectionTest());
        screen->resize(1100, 900);
        screen->show();
    }

    static ServerSummary summary(const QString& name, ServerConnectionState state, qsizetype gpus)
    {
        ServerSummary server;
        server.name = name;
        server.state = state;
        server.gpus.resize(gpus);
        return server;
    }

    static QString stateOf(const ODServerCard* card)
    {
        return card->findChild<QLabel*>(u"server-card-state"_s)->text();
    }

    test::ServerEditWorld world;
    std::unique_ptr<ODServersModule> screen;
};

TEST_F(UiServersScreen, WithoutRecordsTheEmptyCardTheAddButtonAndTheFooterShow)
{
    build();
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_TRUE(screen->findChild<QWidget*>(u"servers-empty"_s)->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget*>(u"servers-grid"_s)->isVisible());
    EXPECT_TRUE(screen->findChild<ODButton*>(u"servers-add"_s)->isVisible());
    EXPECT_EQ(
        screen->findChild<QLabel*>(u"servers-footer"_s)->text(),
        u"~/.kestrov/servers.json \u00b7 passwords in the keyring \u00b7 ssh multiplex via ~/.kestrov/ssh-control"_s);
}

TEST_F(UiServersScreen, TwoRecordsOfOneNameShowTheFirstSummaryAndADemoServerAStillDot)
{
    ServerConfig first = test::ServerEditWorld::server(u"gpu-a"_s);
    ServerConfig second = test::ServerEditWorld::server(u"gpu-a"_s);
    second.host = u"other.lab"_s;
    const ServerConfig demo = test::ServerEditWorld::server(u"demo-a"_s);
    for (const ServerConfig& server : {first, second, demo})
        ASSERT_TRUE(world.store().saveServer(server));
    world.collected.servers = {summary(u"gpu-a"_s, ServerConnectionState::connected, 2),
                               summary(u"gpu-a"_s, ServerConnectionState::offline, 1),
                               summary(u"demo-a"_s, ServerConnectionState::demo, 4)};
    build();
    ASSERT_TRUE(world.publish());

    const QList<ODServerCard*> cards = screen->cards();
    ASSERT_EQ(cards.size(), 3);
    for (const ODServerCard* card : cards.mid(0, 2)) {
        EXPECT_EQ(stateOf(card), u"Connected"_s);
        EXPECT_EQ(card->figures().rows.value(2).value, u"2 GPUs"_s);
        EXPECT_TRUE(card->findChild<ODDanthDot*>(u"server-card-breathing-dot"_s)->isVisibleTo(card));
    }
    EXPECT_EQ(stateOf(cards[2]), u"Demo"_s);
    EXPECT_FALSE(cards[2]->findChild<ODDanthDot*>(u"server-card-breathing-dot"_s)->isVisibleTo(cards[2]));
    EXPECT_TRUE(cards[2]->findChild<ODDot*>(u"server-card-dot"_s)->isVisibleTo(cards[2]));
}

TEST_F(UiServersScreen, AddServerOpensTheTemplateAndClosingAddsNothing)
{
    build();
    screen->findChild<ODButton*>(u"servers-add"_s)->click();
    ODServerEditSheet* editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNewRecord());
    EXPECT_EQ(editor->draft().port, 22);
    EXPECT_EQ(editor->draft().user, AccountName::current());
    EXPECT_FALSE(editor->draft().agentEnabled);
    EXPECT_TRUE(editor->draft().name.isEmpty());
    EXPECT_TRUE(editor->draft().host.isEmpty());
    EXPECT_FALSE(editor->draft().id.isNull());
    editor->findChild<ODButton*>(u"server-edit-close"_s)->click();
    QTest::qWait(20);
    EXPECT_EQ(screen->editor(), nullptr);
    EXPECT_TRUE(world.store().configuredServers().isEmpty());
    EXPECT_TRUE(screen->cards().isEmpty());
}

TEST_F(UiServersScreen, ADeleteInTheEditorRemovesTheCard)
{
    const ServerConfig node = test::ServerEditWorld::server(u"node1"_s);
    const ServerConfig keep = test::ServerEditWorld::server(u"node2"_s);
    ASSERT_TRUE(world.store().saveServer(node));
    ASSERT_TRUE(world.store().saveServer(keep));
    build();
    ASSERT_EQ(screen->cards().size(), 2);
    ODServerCard* kept = screen->cards()[1];
    screen->cards()[0]->findChild<ODButton*>(u"server-card-edit"_s)->click();
    ODServerEditSheet* editor = screen->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->draft().id, node.id);
    editor->findChild<ODButton*>(u"server-delete"_s)->click();
    editor->deleteConfirmation()->findChild<QPushButton*>(u"server-delete-confirm"_s)->click();
    QTest::qWait(20);
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards()[0], kept) << "the other card stays as it was";
    EXPECT_EQ(screen->cards()[0]->config().id, keep.id);
}

TEST_F(UiServersScreen, ACardClickOpensTheDetailSheetAndEachCardTestsOnItsOwn)
{
    ASSERT_TRUE(world.store().saveServer(test::ServerEditWorld::server(u"node1"_s)));
    ASSERT_TRUE(world.store().saveServer(test::ServerEditWorld::server(u"node2"_s)));
    build();
    ODServerCard* card = screen->cards()[0];
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 6));
    ASSERT_NE(card->detailSheet(), nullptr);
    EXPECT_EQ(card->detailSheet()->title(), u"node1"_s);
    QTest::keyClick(card->detailSheet(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(card->detailSheet(), nullptr);

    screen->cards()[0]->findChild<ODButton*>(u"server-card-test"_s)->click();
    screen->cards()[1]->findChild<ODButton*>(u"server-card-test"_s)->click();
    ASSERT_EQ(world.tests.size(), 2) << "cards may test at once";
    EXPECT_EQ(world.tests[0]->password, std::nullopt);
    EXPECT_EQ(screen->cards()[0]->testState(), ServerCardTest::testing);
    EXPECT_EQ(screen->cards()[0]->findChild<ODButton*>(u"server-card-test"_s)->text(), u"testing\u2026"_s);
    world.tests[0]->answer.answer(ConnectionTestOutcome(std::unexpected(RunnerError::platform(u"refused"_s))));
    QTest::qWait(20);
    EXPECT_EQ(screen->cards()[0]->findChild<ODButton*>(u"server-card-test"_s)->text(), u"failed \u2014 retry"_s);

    // A refresh keeps the card and its state; a card whose record goes drops its late answer.
    ASSERT_TRUE(world.publish());
    EXPECT_EQ(screen->cards()[0]->testState(), ServerCardTest::failed);
    ASSERT_TRUE(world.store().deleteServer(screen->cards()[1]->config().id));
    ASSERT_EQ(screen->cards().size(), 1);
    world.tests[1]->answer.answer(ConnectionTestOutcome(SSHConnectionTestResult{}));
    QTest::qWait(20);
    EXPECT_EQ(screen->cards()[0]->testState(), ServerCardTest::failed);
}

} // namespace
} // namespace kestrov
