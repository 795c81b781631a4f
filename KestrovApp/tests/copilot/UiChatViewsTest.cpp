// The copilot's views over an engine answered by hand: the composer's states and keys, the chips, the code
// block's label and clipboard, outside text shown as written, wrapping, scrolling and the ellipsis.
#include "copilot/ODChatEngine.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODChip.h"
#include "design/motion/MotionClock.h"
#include "design/motion/ReducedMotion.h"
#include "design/motion/WidgetFades.h"
#include "screens/copilot/ODChatBubble.h"
#include "screens/copilot/ODChatCodeBlock.h"
#include "screens/copilot/ODChatComposer.h"
#include "screens/copilot/ODChatEllipsis.h"
#include "screens/copilot/ODChatTextView.h"
#include "screens/copilot/ODChatTranscript.h"

#include "copilot/support/BriefFixture.h"
#include "copilot/support/ScriptedChatRunner.h"
#include "support/MotionTime.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// ---- composer --------------------------------------------------------------------------------------

class UiChatComposer : public ::testing::Test {
protected:
    UiChatComposer()
        : composer([this](const QString& text) { sent.append(text); })
    {
        composer.resize(400, 120);
        composer.show();
    }

    void type(const QString& text) { composer.field()->setPlainText(text); }

    QStringList sent;
    ODChatComposer composer;
};

struct ComposerCase {
    const char* name;
    bool thinking;
    const char16_t* draft;
    bool fieldEnabled;
    const char16_t* sendTitle;
    bool sendEnabled;
    qreal opacity;
};

void PrintTo(const ComposerCase& c, std::ostream* out)
{
    *out << c.name;
}

class UiChatComposerStates : public UiChatComposer, public ::testing::WithParamInterface<ComposerCase> { };

TEST_P(UiChatComposerStates, FollowTheEngineAndTheDraft)
{
    const ComposerCase& c = GetParam();
    type(QString::fromUtf16(c.draft));
    composer.setThinking(c.thinking);
    EXPECT_EQ(composer.field()->isEnabled(), c.fieldEnabled);
    EXPECT_EQ(composer.sendButton()->text(), QString::fromUtf16(c.sendTitle));
    EXPECT_EQ(composer.sendButton()->isEnabled(), c.sendEnabled);
    EXPECT_EQ(composer.sendOpacity(), c.opacity);
    EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(composer.sendButton()->graphicsEffect())->opacity(), c.opacity);
    EXPECT_EQ(composer.sendButton()->width(), 84);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         UiChatComposerStates,
                         ::testing::Values(ComposerCase{"idleEmpty", false, u"", true, u"Send", false, 0.5},
                                           ComposerCase{"idleBlank", false, u"  \n", true, u"Send", false, 0.5},
                                           ComposerCase{"idleText", false, u"why?", true, u"Send", true, 1.0},
                                           ComposerCase{"thinking", true, u"why?", false, u"asking…", false, 0.5}));

TEST_F(UiChatComposer, ReturnOnBlanksEmptiesTheFieldAndSendsNothingUpstream)
{
    type(u"  \n  "_s);
    composer.field()->setFocus();
    QTest::keyClick(composer.field(), Qt::Key_Return);
    EXPECT_EQ(composer.draft(), QString());
    // The submit goes to the panel, which ignores a blank question; the composer hands it on emptied.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().trimmed().isEmpty());
}

TEST_F(UiChatComposer, CtrlReturnOnBlanksDoesNothing)
{
    type(u"   "_s);
    QTest::keyClick(composer.field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(composer.draft(), u"   "_s);

    type(u"why is it hot?"_s);
    QTest::keyClick(composer.field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent, QStringList{u"why is it hot?"_s});
    EXPECT_EQ(composer.draft(), QString());
}

TEST_F(UiChatComposer, ReturnDuringInputMethodCompositionIsTheCompositions)
{
    type(u"ni"_s);
    QInputMethodEvent composing(u"你"_s, {});
    QApplication::sendEvent(composer.field(), &composing);
    QTest::keyClick(composer.field(), Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
    QInputMethodEvent commit;
    commit.setCommitString(u"你"_s);
    QApplication::sendEvent(composer.field(), &commit);
    QTest::keyClick(composer.field(), Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(UiChatComposer, TheFieldGrowsToFourLinesThenScrolls)
{
    const int one = composer.field()->height();
    type(u"a\nb"_s);
    EXPECT_GT(composer.field()->height(), one);
    type(u"a\nb\nc\nd"_s);
    const int four = composer.field()->height();
    type(u"a\nb\nc\nd\ne\nf"_s);
    EXPECT_EQ(composer.field()->height(), four);
}

// ---- code block ------------------------------------------------------------------------------------

struct BlockCase {
    const char* name;
    QString text;
    QString status;
    bool warning;
};

void PrintTo(const BlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class UiChatCodeBlock : public ::testing::TestWithParam<BlockCase> { };

TEST_P(UiChatCodeBlock, LabelsWhatItHolds)
{
    ODChatCodeBlock block(GetParam().text);
    auto* status = block.findChild<QLabel*>(u"copilotCodeStatus"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), GetParam().status);
    EXPECT_EQ(block.findChild<QLabel*>(u"copilotCodeWarning"_s) != nullptr, GetParam().warning);
    if (GetParam().warning) {
        EXPECT_EQ(block.findChild<QLabel*>(u"copilotCodeWarning"_s)->text(),
                  u"suggested by a model reading attacker-controllable telemetry — read it before you run it"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         UiChatCodeBlock,
                         ::testing::Values(BlockCase{"suggested", u"nvidia-smi -q"_s, u"SUGGESTED · NOT RUN"_s, false},
                                           BlockCase{"destructive", u"ls; rm -rf /data"_s, u"DESTRUCTIVE · NOT RUN"_s,
                                                     true},
                                           BlockCase{"killOnASecondLine", u"ps aux\nsudo kill -9 4102"_s,
                                                     u"DESTRUCTIVE · NOT RUN"_s, true}));

TEST(UiChatCodeBlockCopy, PutsExactlyTheSafeTextOnTheClipboard)
{
    ODChatCodeBlock block(u"echo \u202Eevil\u200B\tdone"_s);
    QApplication::clipboard()->setText(u"before"_s);
    auto* copy = block.findChild<ODButton*>(u"copilotCodeCopy"_s);
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"echo evildone"_s);
    EXPECT_EQ(block.findChild<ODChatTextView*>(u"copilotCode"_s)->toPlainText(), u"echo evildone"_s);

    ODChatCodeBlock empty(u"\u202E\u001B"_s);
    QTest::mouseClick(empty.findChild<ODButton*>(u"copilotCodeCopy"_s), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

// ---- transcript ------------------------------------------------------------------------------------

class UiChatTranscript : public ::testing::Test {
protected:
    UiChatTranscript()
        : runner(std::make_shared<test::ScriptedChatRunner>())
        , engine(runner, [] { return test::briefNow(); })
        , transcript(engine, [this](const QString& text) {
            submitted.append(text);
            engine.send(text, AppSection::hardware, test::briefContext(), ODChatModel::sonnet, std::nullopt, u"user"_s,
                        u"live"_s);
        })
    {
        transcript.setPage(AppSection::hardware, ODChatModel::haiku);
        transcript.resize(400, 500);
        transcript.show();
    }

    void answer(const QString& text, bool failed = false)
    {
        runner->answer(failed ? ODChatOutcome::failed(1, text) : ODChatOutcome::ok({text, std::nullopt, std::nullopt}));
        QTest::qWait(0);
        QApplication::processEvents();
    }

    QStringList submitted;
    std::shared_ptr<test::ScriptedChatRunner> runner;
    ODChatEngine engine;
    ODChatTranscript transcript;
};

TEST_F(UiChatTranscript, ChipsSendTheirTextAndGoAtTwoMessages)
{
    engine.open(AppSection::hardware);
    QApplication::processEvents();
    ASSERT_TRUE(transcript.chipsBlock()->isVisible());
    QList<ODChip*> chips = transcript.chipsBlock()->findChildren<ODChip*>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->value().label, u"Why is a GPU hot?"_s);
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(submitted, QStringList{u"Why is a GPU hot?"_s});
    EXPECT_EQ(engine.messages().last().text, u"Why is a GPU hot?"_s);
    EXPECT_FALSE(transcript.chipsBlock()->isVisible());
    EXPECT_TRUE(transcript.thinkingRow()->isVisible());
    answer(u"fine"_s);
    EXPECT_FALSE(transcript.thinkingRow()->isVisible());
    EXPECT_FALSE(transcript.chipsBlock()->isVisible()) << "three messages";
    engine.reset();
    EXPECT_TRUE(transcript.chipsBlock()->isVisible());
}

TEST_F(UiChatTranscript, ShowsOutsideTextAsWrittenAndWrapsALongLine)
{
    engine.send(u"<b>x</b> and **y**"_s, AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt, u"user"_s,
                u"live"_s);
    answer(u"<b>x</b> is **bold** `code`\n"_s + QString(2000, u'w'));
    QApplication::processEvents();
    auto* question = transcript.findChild<ODChatTextView*>(u"copilotQuestion"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->toPlainText(), u"<b>x</b> and **y**"_s);
    auto* prose = transcript.findChild<ODChatTextView*>(u"copilotProse"_s);
    ASSERT_NE(prose, nullptr);
    EXPECT_TRUE(prose->toPlainText().startsWith(u"<b>x</b> is **bold** `code`"_s));
    auto* bubble = transcript.findChild<ODChatBubble*>(u"copilotAnswerBubble"_s);
    ASSERT_NE(bubble, nullptr);
    EXPECT_LE(bubble->width(), transcript.viewport()->width());
    EXPECT_GT(prose->height(), 10 * prose->fontMetrics().height()) << "the long line wrapped into many";
}

TEST_F(UiChatTranscript, ScrollsToTheEndOfALongAnswer)
{
    engine.send(u"q"_s, AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt, u"user"_s, u"live"_s);
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(u"line "_s + QString::number(i));
    answer(lines.join(u'\n'));
    QScrollBar* bar = transcript.verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 3000))
        << bar->value() << " of " << bar->maximum();
}

// A panel closed while its question runs is hidden when the answer lands: opened again later, it shows that answer's
// end, not where the conversation stood before.
TEST_F(UiChatTranscript, ShownAgainItShowsTheEndOfAnAnswerThatArrivedWhileHidden)
{
    engine.send(u"q"_s, AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt, u"user"_s, u"live"_s);
    transcript.hide();
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(u"line "_s + QString::number(i));
    answer(lines.join(u'\n'));
    QTest::qWait(static_cast<int>(6 * ODChatTranscript::scrollSeconds * 1000));
    transcript.show();
    QScrollBar* bar = transcript.verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 3000))
        << bar->value() << " of " << bar->maximum();
}

TEST_F(UiChatTranscript, AFailureIsLabelledAndAQuestionIsThinking)
{
    engine.send(u"q"_s, AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt, u"user"_s, u"live"_s);
    auto* thinking = transcript.findChild<QLabel*>(u"copilotThinkingText"_s);
    ASSERT_NE(thinking, nullptr);
    EXPECT_EQ(thinking->text(), u"reading Hardware · asking haiku"_s);
    answer(u"API Error: 429"_s, true);
    auto* failure = transcript.findChild<ODChatBubble*>(u"copilotFailureBubble"_s);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(ODChatBubble::roleLabel(engine.messages().last()), u"COPILOT · FAILED"_s);
}

// The chips stand in a flow: side by side while the two fit the transcript's width, the second on a line of its own
// when one more pixel would be wanted; each at its natural one-line size, 6 apart either way.
struct ChipWidthCase {
    const char* name;
    int spare; // pixels beyond the width both chips need on one line
    bool oneLine;
};

void PrintTo(const ChipWidthCase& c, std::ostream* out)
{
    *out << c.name;
}

class UiChatChipFlow : public UiChatTranscript, public ::testing::WithParamInterface<ChipWidthCase> { };

TEST_P(UiChatChipFlow, WrapsTheSecondChipOnlyWhenTheTwoDoNotFit)
{
    const ChipWidthCase& c = GetParam();
    engine.open(AppSection::hardware);
    QApplication::processEvents();
    QList<ODChip*> chips = transcript.chipsBlock()->findChildren<ODChip*>();
    ASSERT_EQ(chips.size(), 2);
    const QSize first = chips[0]->sizeHint();
    const QSize second = chips[1]->sizeHint();
    const int padding = 2 * 16;
    transcript.resize(padding + first.width() + 6 + second.width() + c.spare, 500);
    QApplication::processEvents();
    EXPECT_EQ(chips[0]->geometry(), QRect(QPoint(0, 0), first));
    EXPECT_EQ(chips[1]->size(), second) << "one line at its natural size";
    const QPoint expected = c.oneLine ? QPoint(first.width() + 6, 0) : QPoint(0, first.height() + 6);
    EXPECT_EQ(chips[1]->pos(), expected);
    EXPECT_EQ(chips[1]->parentWidget()->height(), expected.y() + second.height()) << "no room left around them";
}

INSTANTIATE_TEST_SUITE_P(Widths,
                         UiChatChipFlow,
                         ::testing::Values(ChipWidthCase{"Roomy", 120, true},
                                           ChipWidthCase{"JustEnough", 0, true},
                                           ChipWidthCase{"OnePixelShort", -1, false},
                                           ChipWidthCase{"Narrow", -150, false}),
                         [](const ::testing::TestParamInfo<ChipWidthCase>& info) { return info.param.name; });

// A new bubble rises into its place from its own height below while it fades in, over 0.18 s, and ends exactly
// where the column puts it; with motion reduced it stands there at once.
class UiChatBubbleEntrance : public UiChatTranscript, public ::testing::WithParamInterface<bool> {
protected:
    void step(qint64 ms) { time.step(ms); }

    test::MotionTime time;
};

TEST_P(UiChatBubbleEntrance, EndsWhereTheColumnPutsIt)
{
    const bool reduced = GetParam();
    engine.open(AppSection::hardware);
    QApplication::processEvents();
    step(1000);
    ReducedMotion::set(reduced);
    engine.send(u"Why is GPU 1 hot?"_s, AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt, u"user"_s,
                u"live"_s);
    QApplication::processEvents();
    QWidget* notice = transcript.bubble(engine.messages().first().id);
    QWidget* question = transcript.bubble(engine.messages().last().id);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(question, nullptr);
    const QRect place = question->geometry();
    EXPECT_EQ(place.top(), notice->geometry().bottom() + 1 + 12);
    EXPECT_EQ(place.left(), 16);
    if (reduced) {
        EXPECT_EQ(question->graphicsEffect(), nullptr);
        EXPECT_DOUBLE_EQ(transcript.fades()->presence(question, time.now()), 1);
        EXPECT_DOUBLE_EQ(transcript.fades()->drop(question, time.now()), 0);
        return;
    }
    EXPECT_DOUBLE_EQ(transcript.fades()->drop(question, time.now()), place.height()) << "it starts its height below";
    EXPECT_DOUBLE_EQ(transcript.fades()->presence(question, time.now()), 0);
    step(90);
    const qreal halfway = transcript.fades()->drop(question, time.now());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, place.height());
    EXPECT_GT(transcript.fades()->presence(question, time.now()), 0);
    EXPECT_LT(transcript.fades()->presence(question, time.now()), 1);
    step(100);
    EXPECT_DOUBLE_EQ(transcript.fades()->drop(question, time.now()), 0);
    EXPECT_DOUBLE_EQ(transcript.fades()->presence(question, time.now()), 1);
    EXPECT_EQ(question->graphicsEffect(), nullptr) << "it draws itself again";
    EXPECT_EQ(question->geometry(), place) << "the column's place, never moved by the entrance";
}

INSTANTIATE_TEST_SUITE_P(Motion,
                         UiChatBubbleEntrance,
                         ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Reduced" : "Full");
                         });

// A bubble measures its height once per width; when text inside it changes, the next measure is of the new text.
class UiChatBubbleHeight : public ::testing::TestWithParam<const char16_t*> { };

TEST_P(UiChatBubbleHeight, IsMeasuredAgainWhenItsTextChanges)
{
    const QString answer = u"Check the fan first.\n```\nnvidia-smi -i 1\n```\nThen watch it."_s;
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* bubble = new ODChatBubble(ODChatMessage::make(ODChatMessage::Role::assistant, answer, std::nullopt, false));
    column->addWidget(bubble);
    column->addStretch(1);
    host.resize(360, 600);
    host.show();
    QApplication::processEvents();
    const int before = bubble->heightForWidth(340);
    ASSERT_EQ(bubble->heightForWidth(340), before);

    auto* text = bubble->findChild<ODChatTextView*>(QString::fromUtf16(GetParam()));
    ASSERT_NE(text, nullptr);
    const int textBefore = text->heightForWidth(300);
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(u"line "_s + QString::number(i));
    text->setPlainText(lines.join(u'\n'));
    EXPECT_GT(text->heightForWidth(300), textBefore) << "the text's own measure is of its new lines";
    QApplication::processEvents();
    EXPECT_GE(bubble->heightForWidth(340), before + 8 * text->fontMetrics().height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble->height() == bubble->heightForWidth(bubble->width()); }, 2000))
        << "and the bubble grows to it once its layouts have settled: " << bubble->height();
}

INSTANTIATE_TEST_SUITE_P(Texts,
                         UiChatBubbleHeight,
                         ::testing::Values(u"copilotProse", u"copilotCode"),
                         [](const ::testing::TestParamInfo<const char16_t*>& info) {
                             return std::string(info.index == 0 ? "ProseOfTheBubble" : "CodeInsideABlock");
                         });

// ---- ellipsis --------------------------------------------------------------------------------------

TEST(UiChatEllipsis, StepsFromTheFirstDotWhileShown)
{
    QWidget host;
    auto* ellipsis = new ODChatEllipsis(&host);
    host.show();
    EXPECT_TRUE(ellipsis->isStepping());
    QList<int> phases{ellipsis->phase()};
    for (int i = 0; i < 3; ++i) {
        ellipsis->step();
        phases.append(ellipsis->phase());
    }
    EXPECT_EQ(phases, (QList<int>{0, 1, 2, 0}));
    ellipsis->step();
    ellipsis->hide();
    EXPECT_FALSE(ellipsis->isStepping());
    ellipsis->show();
    EXPECT_EQ(ellipsis->phase(), 0) << "a new showing starts at the first dot";
    EXPECT_EQ(ODChatEllipsis::stepMs, 350);
}

} // namespace
