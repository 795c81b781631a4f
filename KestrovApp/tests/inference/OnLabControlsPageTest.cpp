// The controls page driving the lab's stand-in model manager over the lab's sshd and the real SSH runner, as the
// test-only administrator role: start is sent and answered, the card stays busy until the store's (shortened)
// watchdog gives up on the expected state, and a registry row selects its profile and starts the manager.
#include "QtPrinting.h"

#include "screens/inference/controls/ODControlButton.h"
#include "screens/inference/controls/ODControlsModule.h"
#include "screens/inference/controls/ODRegistryRowButton.h"
#include "screens/inference/controls/ODVLLMCard.h"
#include "support/LabActionStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class OnLabControlsPage : public test::LabActionStoreTest {
protected:
    void SetUp() override
    {
        LabActionStoreTest::SetUp();
        if (IsSkipped())
            return;
        const CommandOutput home = shell(u"mkdir -m 700 "_s + m_folderName + u" && pwd"_s);
        ASSERT_TRUE(home) << description(home.error()).toStdString();
        m_folder = home->trimmed() + u'/' + m_folderName;
    }

    void TearDown() override
    {
        page.reset();
        LabActionStoreTest::TearDown();
        if (!m_folder.isEmpty())
            shell(u"rm -rf "_s + ShellQuote::quoted(m_folder));
    }

    // The arguments of every call the stand-in manager recorded, in order.
    QStringList managerCalls() const
    {
        const CommandOutput log = shell(u"cat -- "_s + ShellQuote::quoted(m_folder + u"/manager/calls.log"_s));
        QStringList calls;
        for (const QString& line : log.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
            QStringList arguments;
            for (const QJsonValue& argument : QJsonDocument::fromJson(line.toUtf8())[u"argv"_s].toArray())
                arguments.append(argument.toString());
            calls.append(arguments.join(u' '));
        }
        return calls;
    }

    QString m_folderName = u"kestrov-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString m_folder;
    std::unique_ptr<ODControlsModule> page;
};

TEST_F(OnLabControlsPage, StartIsSentTheCardWaitsForTheWatchdogAndARowSelectsItsProfile)
{
    KESTROV_LAB_VALUE_OR_SKIP(managerFolder, "KESTROV_LAB_MODEL_MANAGER");
    const QString manager = m_folder + u"/manager"_s;
    const CommandOutput copied
        = shell(u"mkdir -p "_s + ShellQuote::quoted(manager) + u" && cp -R "_s
                + ShellQuote::quoted(managerFolder + u"/."_s) + u' ' + ShellQuote::quoted(manager));
    ASSERT_TRUE(copied) << description(copied.error()).toStdString();
    m_server.inferenceManagerPath = manager;
    useServers({m_server});
    // Refreshes find no manager running, so only the watchdog ends the wait.
    m_collect = [](const QList<ServerConfig>&) { return readyFuture(AppSnapshot::empty()); };
    m_watchdog = 3s;
    m_adminRoleHolds = true;
    m_administratorLogin = m_server.user;
    store().setViewerRole(ViewerRole::admin);
    ASSERT_TRUE(store().isSuperuser());

    page = std::make_unique<ODControlsModule>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
    page->resize(1180, 900);
    page->show();
    ODStageContext context;
    ModelManager state;
    state.serverName = m_server.name;
    state.available
        = {{1, u"Coder"_s, u"qwen-coder"_s, u"fp8"_s, 1, true}, {2, u"Chat"_s, u"llama-chat"_s, u"bf16"_s, 2, true}};
    context.snapshot.modelManagers = {state};
    page->setStageContext(context);
    ODVLLMCard* card = page->serverCard();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->startStopButton()->text(), u"start");

    QTest::mouseClick(card->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->lastResult().has_value(); }, test::labRemoteWait));
    EXPECT_EQ(card->lastResult(), (ODInferenceResultLine{u"kestrov-lab: command sent"_s, false}));
    EXPECT_TRUE(card->isBusy()) << "the store keeps the server in flight";
    EXPECT_TRUE(card->showsWorking());
    EXPECT_FALSE(card->startStopButton()->isEnabled());
    EXPECT_EQ(managerCalls(), (QStringList{u"down"_s, u"up"_s}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isBusy(); }, 10000)) << "the watchdog clears the mark";
    EXPECT_TRUE(card->startStopButton()->isEnabled());
    EXPECT_FALSE(card->showsWorking());

    ODRegistryRowButton* chat = card->rowButtons().value(2);
    ASSERT_TRUE(chat);
    ASSERT_EQ(chat->row().profile, 2);
    QTest::mouseClick(chat, Qt::LeftButton, {}, chat->rect().center());
    EXPECT_TRUE(card->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isBusy(); }, test::labRemoteWait));
    EXPECT_EQ(card->lastResult(), (ODInferenceResultLine{u"kestrov-lab: command sent"_s, false}));
    const QStringList calls = managerCalls();
    EXPECT_EQ(calls.mid(2), (QStringList{u"select 2"_s, u"down"_s, u"up"_s}));
    EXPECT_FALSE(store().lastError());
}

} // namespace
} // namespace kestrov
