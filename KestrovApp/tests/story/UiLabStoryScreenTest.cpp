// The lab story screen over a store with chapters and a mailer whose runner the test answers: the empty state, the
// digest form's states (closed, open, sending, sent, failed), nothing reacting while a digest is on its way, the
// form kept open when a newer chapter arrives, and what Send hands the server's agent.
#include "screens/story/ODLabStoryScreen.h"

#include "design/controls/ODField.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "mail/LabDanthMailer.h"
#include "screens/story/ODStoryButton.h"
#include "screens/story/ODStoryNarrativeText.h"
#include "story/LabStoryStore.h"
#include "support/ActionStore.h"
#include "support/FakeRunner.h"
#include "support/MotionTime.h"

#include "CapturedMessages.h"
#include "ScopedEnvironmentVariable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

using namespace kestrov;
using namespace Qt::StringLiterals;
using kestrov::test::CapturedMessages;
using kestrov::test::FakeRunner;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

ODStageContext eventsAt(const QList<QString>& ids)
{
    ODStageContext context;
    for (const QString& id : ids) {
        LabEvent event;
        event.id = id;
        event.timestamp = noon;
        event.severity = AlertSeverity::critical;
        event.title = u"Event "_s + id;
        event.serverName = u"kestrov-lab"_s;
        context.snapshot.labEvents.append(event);
    }
    return context;
}

class UiLabStoryScreen : public test::ActionStoreTest {
protected:
    UiLabStoryScreen()
    {
        tzset();
        ServerConfig lab;
        lab.id = QUuid::createUuid();
        lab.name = u"kestrov-lab"_s;
        lab.host = u"127.0.0.1"_s;
        lab.user = u"ana"_s;
        useServers({lab});
        m_mailer.emplace(m_preferences, LabDanthMailer::Parts{m_mailRunner, {}, {}, {u"lab@uni.example"_s}});
    }
    ~UiLabStoryScreen() override
    {
        m_screen.reset();
        m_mailer.reset();
    }

    ODLabStoryScreen& screen()
    {
        if (!m_screen) {
            m_screen = std::make_unique<ODLabStoryScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}},
                                                          &*m_mailer, [] { return noon; });
            m_screen->resize(1000, 700);
        }
        return *m_screen;
    }

    LabStoryEntry append(const QString& title, const QString& server = u"kestrov-lab"_s)
    {
        LabStoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.serverName = server;
        entry.timestamp = noon;
        entry.title = title;
        entry.narrative = u"The lab <ran> & rested.\n\nThen it woke."_s;
        entry.aiSource = u"fallback"_s;
        store().labStoryStore().append(entry);
        return entry;
    }

    template <class T>
    T* find(const char* name)
    {
        return screen().findChild<T*>(QLatin1StringView(name));
    }

    void typeRecipients(const QString& text)
    {
        QLineEdit* editor = find<ODField>("lab-story-recipients")->editor();
        editor->clear();
        QTest::keyClicks(editor, text);
    }

    bool waitForAcknowledgement()
    {
        return QTest::qWaitFor([&] { return !screen().isSending(); }, 10000);
    }

    QJsonObject payload(qsizetype call = 0) const
    {
        const QList<FakeRunner::Call> calls = m_mailRunner->calls();
        if (call >= calls.size() || !calls[call].remoteInput)
            return {};
        return QJsonDocument::fromJson(calls[call].remoteInput->toUtf8()).object();
    }

    // Shows a chapter over one lab event, then at once a second event, a newer chapter and the opened form, and
    // looks a moment later at how far each has come.
    void expectMotion(bool reduced)
    {
        test::MotionTime time;
        append(u"One"_s);
        screen().setStageContext(eventsAt({u"e1"_s}));
        screen().show();
        QCoreApplication::processEvents();
        ReducedMotion::set(reduced);

        screen().setStageContext(eventsAt({u"e2"_s, u"e1"_s}));
        QCoreApplication::processEvents();
        ODStoryTimelineRow* added = screen().timelineRows().value(0);
        ASSERT_TRUE(added);
        append(u"Two"_s);
        auto* card = find<QWidget>("lab-story-narrative-card");
        screen().toggleForm();
        auto* form = find<QWidget>("lab-story-form");
        time.step(0);
        time.step(100);
        const WidgetFades& rows = screen().timelineFades();
        if (reduced) {
            EXPECT_DOUBLE_EQ(rows.presence(added, time.now()), 1);
            EXPECT_EQ(screen().chapterFades().picturesShown(time.now()), 0);
            EXPECT_DOUBLE_EQ(screen().chapterFades().raisedBy(card, time.now()), 0);
            EXPECT_DOUBLE_EQ(screen().formFades().raisedBy(form, time.now()), 0);
            EXPECT_DOUBLE_EQ(screen().headerButton()->easedShare(time.now()), 1);
            return;
        }
        EXPECT_GT(rows.presence(added, time.now()), 0) << "the new row fades in";
        EXPECT_LT(rows.presence(added, time.now()), 1);
        EXPECT_GT(rows.raisedBy(added, time.now()), 0) << "coming down from the top";
        EXPECT_EQ(screen().chapterFades().picturesShown(time.now()), 1) << "the old chapter's card rises away";
        EXPECT_GT(screen().chapterFades().raisedBy(card, time.now()), 0) << "the new one comes down";
        EXPECT_GT(screen().formFades().raisedBy(form, time.now()), 0);
        EXPECT_LT(screen().formFades().presence(form, time.now()), 1);
        EXPECT_GT(screen().headerButton()->easedShare(time.now()), 0) << "its label and look cross-fade";
        EXPECT_LT(screen().headerButton()->easedShare(time.now()), 1);
        time.step(300);
        EXPECT_DOUBLE_EQ(rows.presence(added, time.now()), 1);
        EXPECT_EQ(screen().chapterFades().picturesShown(time.now()), 0);
        EXPECT_DOUBLE_EQ(screen().formFades().raisedBy(form, time.now()), 0);
        EXPECT_DOUBLE_EQ(screen().headerButton()->easedShare(time.now()), 1);
        EXPECT_EQ(added->graphicsEffect(), nullptr);
    }

    // Sends a digest, then opens the form and sends again: the sent line beside the header button slides as the
    // button's label changes, over the form's 0.15 s as the form opens and over the line's own 0.25 s as the
    // second digest is acknowledged (and the form closes with it).
    void expectGroupMotion(bool reduced)
    {
        test::MotionTime time;
        append(u"One"_s);
        screen().show();
        screen().toggleForm();
        screen().send();
        ASSERT_TRUE(waitForAcknowledgement());
        time.step(300);
        QCoreApplication::processEvents();
        ReducedMotion::set(reduced);
        auto* line = find<QWidget>("lab-story-acknowledgement");
        ASSERT_TRUE(line->isVisible());
        const WidgetFades& group = screen().acknowledgementFades();
        const QPoint closedAt = line->pos();

        screen().toggleForm();
        QCoreApplication::processEvents();
        const QPoint openAt = line->pos();
        ASSERT_GT(openAt.x(), closedAt.x()) << "\"composing…\" is narrower than \"send digest email\"";
        time.step(0);
        if (reduced) {
            EXPECT_EQ(group.slidOffset(line, time.now()), QPointF());
        } else {
            EXPECT_EQ(group.slidOffset(line, time.now()).x(), closedAt.x() - openAt.x()) << "it starts where it stood";
            time.step(100);
            EXPECT_LT(group.slidOffset(line, time.now()).x(), 0);
            EXPECT_GT(group.slidOffset(line, time.now()).x(), closedAt.x() - openAt.x());
            time.step(50);
            EXPECT_EQ(group.slidOffset(line, time.now()), QPointF());
        }

        screen().send();
        ASSERT_TRUE(waitForAcknowledgement());
        QCoreApplication::processEvents();
        ASSERT_EQ(line->pos(), closedAt);
        time.step(0);
        if (reduced) {
            EXPECT_EQ(group.slidOffset(line, time.now()), QPointF());
            return;
        }
        EXPECT_EQ(group.slidOffset(line, time.now()).x(), openAt.x() - closedAt.x());
        time.step(200);
        EXPECT_GT(group.slidOffset(line, time.now()).x(), 0) << "still on its way after the form's 0.15 s";
        time.step(50);
        EXPECT_EQ(group.slidOffset(line, time.now()), QPointF());
        EXPECT_EQ(line->graphicsEffect(), nullptr);
    }

    test::ScopedEnvironmentVariable m_zone{"TZ", "UTC"};
    std::shared_ptr<FakeRunner> m_mailRunner = std::make_shared<FakeRunner>();
    std::optional<LabDanthMailer> m_mailer;
    std::unique_ptr<ODLabStoryScreen> m_screen;
};

TEST_F(UiLabStoryScreen, WithoutChaptersShowsNoChaptersYetAndNoSendControl)
{
    screen();
    EXPECT_TRUE(find<QWidget>("lab-story-empty")->isVisibleTo(&screen()));
    EXPECT_FALSE(find<QWidget>("lab-story-row")->isVisibleTo(&screen()));
    EXPECT_FALSE(find<QWidget>("lab-story-send-group")->isVisibleTo(&screen()));
    screen().toggleForm();
    EXPECT_FALSE(screen().isFormOpen());
}

TEST_F(UiLabStoryScreen, AChapterShowsOnTheCardWithItsEyebrowNarrativeAndMeta)
{
    append(u"Quiet night"_s);
    screen();
    EXPECT_FALSE(find<QWidget>("lab-story-empty")->isVisibleTo(&screen()));
    EXPECT_TRUE(find<QWidget>("lab-story-send-group")->isVisibleTo(&screen()));
    EXPECT_EQ(find<QLabel>("lab-story-eyebrow")->text(), u"TODAY AT THE LAB · MARCH 14"_s);
    EXPECT_EQ(find<ODStoryNarrativeText>("lab-story-narrative")->toPlainText(),
              u"The lab <ran> & rested.\n\nThen it woke."_s);
    EXPECT_EQ(find<QLabel>("lab-story-meta")->text(), u"generated by fallback · kestrov-lab · Mar 14, 12:00"_s);
    EXPECT_TRUE(find<QWidget>("lab-story-no-events")->isVisibleTo(&screen()));
}

TEST_F(UiLabStoryScreen, TheFormGoesFromOpenThroughSendingToSentAndCloses)
{
    append(u"Quiet night"_s);
    auto* header = find<ODStoryButton>("lab-story-send-digest");
    auto* send = find<ODStoryButton>("lab-story-send");
    auto* cancel = find<ODStoryButton>("lab-story-cancel");
    EXPECT_EQ(header->text(), u"send digest email"_s);
    EXPECT_EQ(header->shownStyle(), ODButton::Style::outlined);

    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_TRUE(screen().isFormOpen());
    EXPECT_EQ(header->text(), u"composing…"_s);
    EXPECT_EQ(header->shownStyle(), ODButton::Style::filled);
    EXPECT_TRUE(find<QWidget>("lab-story-form")->isVisibleTo(&screen()));
    EXPECT_EQ(send->text(), u"Send"_s);

    m_mailRunner->holdAnswers(true);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(screen().isSending());
    EXPECT_EQ(send->text(), u"sending…"_s);
    EXPECT_EQ(send->mark(), ODStoryButton::Mark::progress);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(header->isEnabled());
    // Neither the header button nor Cancel closes the form while the digest is on its way.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(header, Qt::LeftButton);
    screen().toggleForm();
    EXPECT_TRUE(screen().isFormOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_mailRunner->heldCount() == 1; }, 5000));
    // The acknowledgement waits for the agent's answer, however long it takes.
    QTest::qWait(400);
    EXPECT_TRUE(screen().isSending());
    EXPECT_TRUE(screen().acknowledgement().isEmpty());

    m_mailRunner->releaseAll();
    ASSERT_TRUE(waitForAcknowledgement());
    EXPECT_EQ(screen().acknowledgement(), u"sent · 12:00:00"_s);
    EXPECT_FALSE(screen().isFormOpen());
    EXPECT_TRUE(screen().isFlashingSuccess());
    EXPECT_EQ(header->text(), u"send digest email"_s);
    // Opened again during the flash, the Send button still says it went.
    screen().toggleForm();
    EXPECT_EQ(send->text(), u"sent"_s);
    EXPECT_EQ(send->mark(), ODStoryButton::Mark::check);
    EXPECT_EQ(send->shownTint(), ODColor::green);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen().isFlashingSuccess(); }, 5000));
    EXPECT_EQ(send->text(), u"Send"_s);
    EXPECT_EQ(send->shownTint(), ODColor::indigo);
    EXPECT_EQ(screen().acknowledgement(), u"sent · 12:00:00"_s) << "the sent line stays";
}

TEST_F(UiLabStoryScreen, AnAnswerFasterThanTheLeastWaitIsAcknowledgedNoSooner)
{
    append(u"Quiet night"_s);
    screen().toggleForm();
    QElapsedTimer elapsed;
    elapsed.start();
    screen().send();
    ASSERT_TRUE(waitForAcknowledgement());
    EXPECT_GE(elapsed.elapsed(), ODLabStoryScreen::acknowledgeAfterMs - 5);
    EXPECT_EQ(screen().acknowledgement(), u"sent · 12:00:00"_s);
}

TEST_F(UiLabStoryScreen, AFailedDeliverySaysWhyAndLeavesTheFormOpen)
{
    m_mailRunner = std::make_shared<FakeRunner>([](const FakeRunner::Call&) {
        return CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(22, u"curl: (22) 403"_s))));
    });
    m_mailer.emplace(m_preferences, LabDanthMailer::Parts{m_mailRunner, {}, {}, {u"lab@uni.example"_s}});
    append(u"Quiet night"_s);
    screen().toggleForm();
    screen().send();
    ASSERT_TRUE(waitForAcknowledgement());
    EXPECT_TRUE(screen().acknowledgement().startsWith(u"not sent · SSH exited with code 22"_s))
        << screen().acknowledgement().toStdString();
    EXPECT_TRUE(screen().isFormOpen());
    EXPECT_FALSE(screen().isFlashingSuccess());
    EXPECT_FALSE(screen().sentAt());
    EXPECT_EQ(find<ODStoryButton>("lab-story-send")->text(), u"Send"_s);
    EXPECT_TRUE(find<ODStoryButton>("lab-story-send")->isEnabled());
}

TEST_F(UiLabStoryScreen, AChapterOfAnUnknownServerIsNotSentAndSaysSoAtOnce)
{
    append(u"Elsewhere"_s, u"Kestrov-Lab"_s);
    screen().toggleForm();
    const CapturedMessages log;
    screen().send();
    EXPECT_FALSE(screen().isSending());
    EXPECT_EQ(screen().acknowledgement(), u"not sent · no server Kestrov-Lab"_s);
    EXPECT_TRUE(screen().isFormOpen());
    QStringList lines;
    for (const auto& message : log.messages("kestrov.store"))
        lines << message.text;
    EXPECT_EQ(lines, QStringList{u"[TelemetryStore] sendLabStoryEmail: no server Kestrov-Lab"_s});
    QTest::qWait(50);
    EXPECT_TRUE(m_mailRunner->calls().isEmpty());
}

TEST_F(UiLabStoryScreen, TheFormStaysOpenForANewerChapterAndSendMailsTheOneShown)
{
    append(u"First"_s);
    screen().toggleForm();
    typeRecipients(u" ana@lab.example ,, bo@lab.example "_s);
    EXPECT_EQ(m_preferences.value(QLatin1StringView(PreferenceKey::emailRecipients)).toString(),
              u" ana@lab.example ,, bo@lab.example "_s);
    const LabStoryEntry newer = append(u"<Second> & \"last\""_s);
    EXPECT_TRUE(screen().isFormOpen());
    EXPECT_EQ(screen().shownChapter()->id, newer.id);

    screen().send();
    ASSERT_TRUE(waitForAcknowledgement());
    const QJsonObject sent = payload();
    EXPECT_EQ(sent.value(u"subject"_s).toString(), newer.title);
    EXPECT_EQ(sent.value(u"htmlBody"_s).toString(),
              u"<h2>&lt;Second&gt; &amp; &quot;last&quot;</h2><p>The lab &lt;ran&gt; &amp; rested.</p>"
              u"<p>Then it woke.</p>"_s);
    EXPECT_EQ(sent.value(u"body"_s).toString(), newer.narrative);
    EXPECT_EQ(sent.value(u"recipients"_s).toArray(), (QJsonArray{u"ana@lab.example"_s, u"bo@lab.example"_s}));
    EXPECT_EQ(sent.value(u"tag"_s).toString(), u"lab-story-manual"_s);
    EXPECT_EQ(m_mailRunner->calls().first().server.name, u"kestrov-lab"_s);
}

TEST_F(UiLabStoryScreen, TheTimelineFollowsTheChaptersAndTheSnapshotsEvents)
{
    append(u"One"_s);
    LabEvent event;
    event.id = u"e1"_s;
    event.timestamp = noon;
    event.severity = AlertSeverity::critical;
    event.title = u"GPU fell off the bus"_s;
    event.serverName = u"kestrov-lab"_s;
    ODStageContext context;
    context.snapshot.labEvents = {event};
    screen().setStageContext(context);
    ASSERT_EQ(screen().timeline().size(), 1);
    EXPECT_EQ(screen().timeline().first().title, u"GPU fell off the bus"_s);
    EXPECT_FALSE(find<QWidget>("lab-story-no-events")->isVisibleTo(&screen()));

    append(u"Two"_s);
    append(u"Three"_s);
    QStringList titles;
    for (const ODStoryTimelineEntry& row : screen().timeline())
        titles << row.title;
    EXPECT_EQ(titles, (QStringList{u"Two"_s, u"One"_s}));
}

// Every dot's halo is drawn whole: on the left, where the dots stand at the card's padding, and above the first.
TEST_F(UiLabStoryScreen, TheTimelineDotsHalosAreWhole)
{
    append(u"One"_s);
    screen().setStageContext(eventsAt({u"e1"_s, u"e2"_s}));
    screen().show();
    QCoreApplication::processEvents();
    const QList<ODStoryTimelineRow*> rows = screen().timelineRows();
    ASSERT_EQ(rows.size(), 2);
    auto* card = find<QWidget>("lab-story-timeline-card");
    const QImage picture = card->grab().toImage();
    const QPoint centre = rows.first()->mapTo(card, QPoint(0, 0))
        + QPoint(int(ODStoryTimelineRow::dotSide / 2), int(ODStoryTimelineRow::dotSide / 2));
    const auto red = [&](QPoint at) { return picture.pixelColor(at).red(); };
    const int outside = red(centre + QPoint(-11, 0));
    EXPECT_GT(red(centre + QPoint(-6, 0)), outside + 20) << "the halo left of the dot";
    EXPECT_GT(red(centre + QPoint(0, -6)), outside + 20) << "the halo above the first dot";
    EXPECT_EQ(rows.first()->mapTo(card, QPoint(0, 0)).x(), 17) << "the dots stand at the card's padding";
}

// The chapter card, the timeline's rows, the form and the header button move over their eases; with motion reduced
// every one of them stands at once.
TEST_F(UiLabStoryScreen, ChapterRowsFormAndButtonMoveIn)
{
    expectMotion(false);
}

TEST_F(UiLabStoryScreen, WithMotionReducedChapterRowsFormAndButtonStandAtOnce)
{
    expectMotion(true);
}

TEST_F(UiLabStoryScreen, TheSentLineSlidesAsTheHeaderButtonsLabelChanges)
{
    expectGroupMotion(false);
}

TEST_F(UiLabStoryScreen, WithMotionReducedTheSentLineStandsAtOnce)
{
    expectGroupMotion(true);
}

} // namespace
