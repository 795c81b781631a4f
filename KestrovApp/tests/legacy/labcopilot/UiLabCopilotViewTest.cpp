// The Lab Copilot window over a stand-in gateway: suggested questions, sending and its refusals, the badge, the
// action cards and the transcript following the conversation.
#include "QtPrinting.h"

#include "StandInGateway.h"
#include "design/components/ODDot.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/labcopilot/ActionConfirmCard.h"
#include "screens/legacy/labcopilot/CopilotInputBar.h"
#include "screens/legacy/labcopilot/LabCopilotView.h"
#include "screens/processes/ODProcessSpinner.h"
#include "support/ActionStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "design/motion/WidgetFades.h"
#include "support/MotionTime.h"
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kestrov;
using kestrov::test::modelList;
using kestrov::test::StandInGateway;
using State = LabCopilotService::GatewayStatus::State;

namespace {

class UiLabCopilotView : public test::ActionStoreTest {
protected:
    LabCopilotView& view(bool withKey = true)
    {
        LabCopilotGateway gateway;
        gateway.base = m_gateway.base();
        gateway.envPath = m_dir.filePath(QStringLiteral("gateway.env"));
        if (withKey) {
            QFile env(gateway.envPath);
            EXPECT_TRUE(env.open(QIODevice::WriteOnly));
            env.write("GATEWAY_MASTER_KEY=k\n");
        }
        m_gateway.setModels({200, modelList({"claude-quarn-whiterabbitneo-70b"})});
        m_view = std::make_unique<LabCopilotView>(store(), gateway);
        m_view->resize(720, 520);
        return *m_view;
    }

    void showAndPrepare()
    {
        m_view->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->service().gatewayStatus().state != State::unknown; }, 5000));
    }

    void ask(const QString& question)
    {
        m_view->inputBar()->setText(question);
        m_view->submitIfReady();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->service().isStreaming(); }, 5000));
        QCoreApplication::processEvents();
    }

    QPlainTextEdit& field() const { return *m_view->inputBar()->field(); }

    // The question of the last chat request, as it went out.
    QString sentQuestion() const
    {
        const QJsonObject body = QJsonDocument::fromJson(m_gateway.requests().last().body).object();
        return body.value(QStringLiteral("messages"))
            .toArray()
            .last()
            .toObject()
            .value(QStringLiteral("content"))
            .toString();
    }

    StandInGateway m_gateway;
    std::unique_ptr<LabCopilotView> m_view;
};

TEST_F(UiLabCopilotView, ASuggestedQuestionFillsTheFieldAndFocusesItWithoutSending)
{
    view();
    showAndPrepare();
    m_view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    ASSERT_EQ(m_view->suggestionButtons().size(), 5);
    QTest::mouseClick(m_view->suggestionButtons()[2], Qt::LeftButton);
    EXPECT_EQ(m_view->inputBar()->text(), QStringLiteral("Summarize the lab today"));
    EXPECT_TRUE(field().hasFocus());
    QTest::qWait(50);
    EXPECT_TRUE(m_view->service().messages().isEmpty());
    EXPECT_EQ(m_gateway.chatRequests(), 0);
    EXPECT_FALSE(m_view->welcome()->isHidden());
}

TEST_F(UiLabCopilotView, APaddedQuestionGoesOutTrimmedAndTheFieldEmptiesAtOnce)
{
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("Fan trouble.")}));
    view();
    showAndPrepare();
    m_view->inputBar()->setText(QStringLiteral("  Why is GPU 1 hot?\t "));
    EXPECT_TRUE(m_view->canSend());
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(m_view->inputBar()->text(), QString());
    EXPECT_TRUE(m_view->service().isStreaming());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->service().isStreaming(); }, 5000));
    EXPECT_EQ(sentQuestion(), QStringLiteral("Why is GPU 1 hot?"));
    EXPECT_EQ(m_view->service().messages().first().text, QStringLiteral("Why is GPU 1 hot?"));
    EXPECT_EQ(m_view->service().messages().last().text, QStringLiteral("Fan trouble."));
}

TEST_F(UiLabCopilotView, WhileAnAnswerStreamsReturnKeepsTheTextAndSendsNothing)
{
    StandInGateway::Stream stream = StandInGateway::streamOf({QStringLiteral("Part one."), QStringLiteral(" Two.")});
    stream.holdBefore = 1;
    m_gateway.setStream(stream);
    view();
    showAndPrepare();
    m_view->inputBar()->setText(QStringLiteral("First"));
    m_view->submitIfReady();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_view->service().messages().last().text == QStringLiteral("Part one."); }));

    m_view->inputBar()->setText(QStringLiteral("Next"));
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(m_view->inputBar()->text(), QStringLiteral("Next"));
    QTest::keyClick(&field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_view->inputBar()->text(), QStringLiteral("Next\n"));
    QToolButton* send = m_view->inputBar()->sendButton();
    EXPECT_EQ(send->property("symbol").toString(), QStringLiteral("stop.circle.fill"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(send->toolTip(), QStringLiteral("Stop (not yet supported — query will complete)"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(m_view->inputBar()->text(), QStringLiteral("Next\n"));
    EXPECT_EQ(m_gateway.chatRequests(), 1);
    EXPECT_EQ(m_view->transcriptView()->findChild<QWidget*>(QStringLiteral("thinkingRow"))->isHidden(), false);

    m_gateway.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->service().isStreaming(); }, 5000))
        << m_view->service().messages().last().text.toStdString();
    EXPECT_EQ(m_view->service().messages().last().text, QStringLiteral("Part one. Two."));
    EXPECT_EQ(send->property("symbol").toString(), QStringLiteral("arrow.up.circle.fill"));
    EXPECT_EQ(send->toolTip(), QStringLiteral("Send"));
}

TEST_F(UiLabCopilotView, ABlankFieldLeavesTheSendButtonOff)
{
    view();
    showAndPrepare();
    m_view->inputBar()->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(m_view->inputBar()->sendButton()->isEnabled());
    QTest::keyClick(&field(), Qt::Key_Return);
    EXPECT_EQ(m_view->inputBar()->text(), QStringLiteral(" \t "));
    EXPECT_TRUE(m_view->service().messages().isEmpty());
}

TEST_F(UiLabCopilotView, TheBadgeShowsConnectingThenTheModel)
{
    view();
    EXPECT_FALSE(m_view->badgeSpinner()->isHidden());
    EXPECT_TRUE(m_view->badgeDot()->isHidden());
    EXPECT_EQ(m_view->badgeLabel()->text(), QStringLiteral("Connecting…"));
    showAndPrepare();
    EXPECT_TRUE(m_view->badgeSpinner()->isHidden());
    EXPECT_FALSE(m_view->badgeDot()->isHidden());
    EXPECT_EQ(m_view->badgeDot()->value().color, SystemPalette::green);
    EXPECT_EQ(m_view->badgeLabel()->text(), QStringLiteral("whiterabbitneo-70b"));
    EXPECT_TRUE(m_view->badgeLabel()->parentWidget()->toolTip().contains(
        QStringLiteral("Gateway reachable — model: claude-quarn-whiterabbitneo-70b")));
}

TEST_F(UiLabCopilotView, TheBadgeShowsTheGatewayOfflineWithoutAKey)
{
    view(false);
    showAndPrepare();
    EXPECT_EQ(m_view->badgeLabel()->text(), QStringLiteral("Gateway offline"));
    EXPECT_EQ(m_view->badgeDot()->value().color, SystemPalette::orange);
    EXPECT_TRUE(
        m_view->badgeLabel()->parentWidget()->toolTip().contains(QStringLiteral("LiteLLM gateway unreachable")));
}

TEST_F(UiLabCopilotView, ConfirmTurnsOffAtOnceAndTheReasonShowsOnceTheServiceAnswered)
{
    m_gateway.setStream(StandInGateway::streamOf(
        {QStringLiteral("Two options.\nACTION: kill_process | server=quarn | pid=4102 | owner=<b>mara</b>\n"
                        "ACTION: start_vllm | server=quarn | label=Start it")}));
    view();
    showAndPrepare();
    EXPECT_TRUE(m_view->actionsPane()->isHidden());
    ask(QStringLiteral("Free GPU 2"));
    ASSERT_EQ(m_view->cards().size(), 2);
    EXPECT_FALSE(m_view->actionsPane()->isHidden());
    ActionConfirmCard* kill = m_view->cards().first();
    EXPECT_EQ(kill->findChild<QLabel*>(QStringLiteral("actionDetail"))->text(),
              QStringLiteral("Kill PID 4102 (<b>mara</b>) on quarn"));
    EXPECT_EQ(kill->findChild<QLabel*>(QStringLiteral("actionDetail"))->textFormat(), Qt::PlainText);

    QTest::mouseClick(kill->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(kill->confirmButton()->isEnabled());
    EXPECT_TRUE(kill->reasonRow()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kill->reasonRow()->isHidden(); }, 2000));
    EXPECT_FALSE(kill->confirmButton()->isEnabled());
    EXPECT_TRUE(
        kill->findChild<QLabel*>(QStringLiteral("actionReason"))->text().startsWith(QStringLiteral("Not implemented")));
    EXPECT_EQ(m_view->cards().size(), 2);
    EXPECT_TRUE(m_view->cards().last()->confirmButton()->isEnabled());
}

TEST_F(UiLabCopilotView, DismissRemovesTheEntriesOfItsActionAndTheLastTakesTheStrip)
{
    m_gateway.setStream(StandInGateway::streamOf(
        {QStringLiteral("ok\nACTION: stop_vllm | server=quarn\nACTION: notify_user | user=mara | message=hi")}));
    view();
    showAndPrepare();
    ask(QStringLiteral("Do it"));
    ASSERT_EQ(m_view->cards().size(), 2);
    const QUuid first = m_view->cards().first()->action().id;
    QTest::mouseClick(m_view->cards().first()->dismissButton(), Qt::LeftButton);
    ASSERT_EQ(m_view->service().pendingActions().size(), 1);
    EXPECT_NE(m_view->service().pendingActions().first().id, first);
    ASSERT_EQ(m_view->cards().size(), 1);
    QTest::mouseClick(m_view->cards().first()->dismissButton(), Qt::LeftButton);
    EXPECT_TRUE(m_view->service().pendingActions().isEmpty());
    EXPECT_TRUE(m_view->actionsPane()->isHidden());
}

TEST_F(UiLabCopilotView, TheTranscriptFollowsTheLastMessage)
{
    m_gateway.setStream(StandInGateway::streamOf(
        {QStringLiteral("A long answer line that wraps. ").repeated(12), QStringLiteral("The end.")}));
    view();
    showAndPrepare();
    QListView* list = m_view->transcriptView();
    for (int i = 0; i < 5; ++i) {
        ask(QStringLiteral("Question %1").arg(i));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
                const QScrollBar* bar = list->verticalScrollBar();
                return last.isValid() && last.top() >= 0 && last.bottom() <= list->viewport()->height() + 1
                    && bar->value() == bar->maximum();
            },
            2000))
            << "after question " << i;
    }
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
}

// A new question's bubble glides into view as the transcript scrolls to it, and the strip of proposed actions comes
// down into its place as it fades in; with motion reduced both stand at once.
TEST_F(UiLabCopilotView, TheNewBubbleAndTheActionStripMoveInUnlessMotionIsReduced)
{
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("A long answer line that wraps. ").repeated(12),
                                                  QStringLiteral("\nACTION: stop_vllm | server=quarn")}));
    for (const bool reduced : {false, true}) {
        test::MotionTime time;
        view();
        showAndPrepare();
        for (int i = 0; i < 3; ++i)
            ask(QStringLiteral("Question %1").arg(i));
        time.step(1000);
        ASSERT_FALSE(m_view->actionsPane()->isHidden());
        QScrollBar* bar = m_view->transcriptView()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // A strip that comes anew: the actions are dismissed first.
        while (!m_view->service().pendingActions().isEmpty()) {
            m_view->service().removePendingActions(m_view->service().pendingActions().first().id);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(m_view->actionsPane()->isHidden());
        ReducedMotion::set(reduced);

        m_view->inputBar()->setText(QStringLiteral("One more"));
        m_view->submitIfReady();
        QCoreApplication::processEvents();
        time.step(0);
        if (reduced) {
            EXPECT_FALSE(m_view->isScrolling(time.now()));
            EXPECT_EQ(bar->value(), m_view->scrollTarget());
        } else {
            EXPECT_TRUE(m_view->isScrolling(time.now()));
            const int from = bar->value();
            EXPECT_LT(from, m_view->scrollTarget());
            time.step(150);
            EXPECT_GT(bar->value(), from);
            EXPECT_LT(bar->value(), m_view->scrollTarget());
            time.step(300);
            EXPECT_EQ(bar->value(), m_view->scrollTarget());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->service().isStreaming(); }, 5000));
        QCoreApplication::processEvents();
        ASSERT_FALSE(m_view->actionsPane()->isHidden());
        time.step(0);
        const WidgetFades& strip = m_view->actionsFades();
        if (reduced) {
            EXPECT_DOUBLE_EQ(strip.raisedBy(m_view->actionsPane(), time.now()), 0);
            EXPECT_EQ(m_view->actionsPane()->graphicsEffect(), nullptr);
            continue;
        }
        time.step(150);
        EXPECT_GT(strip.raisedBy(m_view->actionsPane(), time.now()), 0);
        EXPECT_LT(strip.presence(m_view->actionsPane(), time.now()), 1);
        time.step(300);
        EXPECT_DOUBLE_EQ(strip.raisedBy(m_view->actionsPane(), time.now()), 0);
        EXPECT_EQ(m_view->actionsPane()->graphicsEffect(), nullptr);
    }
}

TEST_F(UiLabCopilotView, AQuestionCarriesOnlyTheViewersShareOfTheLab)
{
    ServerConfig server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("alpha");
    server.host = QStringLiteral("alpha.lab");
    server.user = QStringLiteral("ana");
    useServers({server});
    AppSnapshot snapshot;
    snapshot.timestamp = QDateTime::currentDateTimeUtc();
    for (const char* owner : {"ana", "bob"}) {
        ProcessStat process;
        process.serverName = QStringLiteral("alpha");
        process.pid = owner[0];
        process.owner = QString::fromLatin1(owner);
        process.kind = ProcessKind::training;
        process.command = QString::fromLatin1(owner) + QStringLiteral("-train --token secret");
        process.capturedAt = snapshot.timestamp;
        snapshot.processes.append(process);
    }
    m_gateway.setStream(StandInGateway::streamOf({QStringLiteral("ok")}));
    view();
    store().refresh(false);
    answerCollection(snapshot);
    ASSERT_EQ(store().snapshot().processes.size(), 2);
    showAndPrepare();
    ask(QStringLiteral("What runs?"));
    const QJsonObject body = QJsonDocument::fromJson(m_gateway.requests().last().body).object();
    const QString system = body.value(QStringLiteral("messages"))
                               .toArray()
                               .first()
                               .toObject()
                               .value(QStringLiteral("content"))
                               .toString();
    EXPECT_TRUE(system.contains(QStringLiteral("owner=ana"))) << system.toStdString();
    EXPECT_FALSE(system.contains(QStringLiteral("bob")));
}

} // namespace
