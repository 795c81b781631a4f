// The students overview's cards over a real fair-share ledger in a temporary folder.
#include "QtPrinting.h"

#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "fairshare/FairShareLedger.h"
#include "screens/students/cards/AutoNudgeCard.h"
#include "screens/students/cards/CompactEmptyState.h"
#include "screens/students/cards/FairShareBar.h"
#include "screens/students/cards/FairShareLeaderboard.h"
#include "screens/students/cards/InequityBanner.h"
#include "screens/students/cards/OrivPrimaryButtonStyle.h"
#include "screens/students/cards/OrivSecondaryButtonStyle.h"
#include "screens/students/cards/OrivStyledButton.h"
#include "screens/students/cards/StudentRosterCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

const QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

// Users holding GPU memory (GB) on one server whose GPUs draw 1200 W.
AppSnapshot lab(const QList<std::pair<QString, double>>& users)
{
    AppSnapshot snapshot{.servers = {{.name = QStringLiteral("node1"), .gpus = {{.powerDrawW = 1200}}}}};
    UsageSummary summary;
    for (const auto& [name, gigabytes] : users)
        summary.students.append({.username = name, .gpuMemoryGB = gigabytes});
    snapshot.usageSummaries = {summary};
    return snapshot;
}

class UiStudentCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_ledger = std::make_unique<FairShareLedger>(
            m_root.filePath(u"fairshare-ledger.json"_s), [this] { return m_now; }, &m_saves);
        // ada holds three quarters of the week: a nudge to her is proposed.
        m_ledger->ingest(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
        ASSERT_TRUE(m_ledger->pendingNudge());
        m_card = std::make_unique<AutoNudgeCard>(m_ledger.get(), *m_ledger->pendingNudge());
        m_card->resize(640, 220);
        m_card->show();
    }

    void TearDown() override
    {
        m_card.reset();
        m_ledger.reset();
        m_saves.waitForDone();
    }

    QTemporaryDir m_root;
    QDateTime m_now = start;
    QThreadPool m_saves;
    std::unique_ptr<FairShareLedger> m_ledger;
    std::unique_ptr<AutoNudgeCard> m_card;
};

TEST_F(UiStudentCards, ConfirmOnlyNotesAndDoneClearsTheNudge)
{
    EXPECT_FALSE(m_card->showsConfirmation());
    EXPECT_TRUE(m_card->confirmButton()->isVisible());
    QTest::mouseClick(m_card->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(m_card->showsConfirmation());
    EXPECT_TRUE(m_ledger->pendingNudge());
    EXPECT_TRUE(m_card->doneButton()->isVisible());
    EXPECT_FALSE(m_card->confirmButton()->isVisible());

    QTest::mouseClick(m_card->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(m_ledger->pendingNudge());
    EXPECT_FALSE(m_card->showsConfirmation());
}

TEST_F(UiStudentCards, DismissAndTheCloseButtonClearTheNudgeInEitherState)
{
    QTest::mouseClick(m_card->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(m_ledger->pendingNudge());

    m_now = start.addSecs(2);
    m_ledger->ingest(lab({{u"ada"_s, 30}, {u"bob"_s, 10}}));
    ASSERT_TRUE(m_ledger->pendingNudge());
    m_card->setNudge(*m_ledger->pendingNudge());
    QTest::mouseClick(m_card->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(m_card->showsConfirmation());
    QTest::mouseClick(m_card->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(m_ledger->pendingNudge());
}

TEST_F(UiStudentCards, ANewTopConsumerDoesNotReplaceANotedNudge)
{
    const QUuid noted = m_ledger->pendingNudge()->id;
    QTest::mouseClick(m_card->confirmButton(), Qt::LeftButton);
    for (int tick = 1; tick <= 20; ++tick) {
        m_now = start.addSecs(2 * tick);
        m_ledger->ingest(lab({{u"ada"_s, 1}, {u"bob"_s, 99}}));
    }
    EXPECT_EQ(m_ledger->metrics().topConsumer, u"bob"_s);
    ASSERT_TRUE(m_ledger->pendingNudge());
    EXPECT_EQ(m_ledger->pendingNudge()->id, noted);
    m_card->setNudge(*m_ledger->pendingNudge());
    EXPECT_TRUE(m_card->showsConfirmation());
}

TEST_F(UiStudentCards, ButtonsAreNamedForAssistiveTechnologyAndTakeTabAndSpace)
{
    EXPECT_EQ(m_card->confirmButton()->accessibleName(), u"Confirm auto-nudge for ada"_s);
    EXPECT_EQ(m_card->dismissButton()->accessibleName(), u"Dismiss nudge suggestion"_s);
    EXPECT_EQ(m_card->closeButton()->accessibleName(), u"Dismiss nudge suggestion"_s);
    EXPECT_EQ(m_card->doneButton()->accessibleName(), u"Dismiss nudge"_s);
    EXPECT_TRUE(m_card->confirmButton()->focusPolicy() & Qt::TabFocus);
    m_card->confirmButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_card->confirmButton(), Qt::Key_Space);
    EXPECT_TRUE(m_card->showsConfirmation());
}

TEST_F(UiStudentCards, ALongMessageWrapsAndStaysSelectable)
{
    NudgeSuggestion nudge = *m_ledger->pendingNudge();
    nudge.message = u"Hi ada — you have used about three quarters of the lab's GPU-hours this week. "_s.repeated(4);
    m_card->setNudge(nudge);
    QLabel* message = m_card->messageLabel();
    EXPECT_TRUE(message->wordWrap());
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(message->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_GT(message->heightForWidth(400), 3 * message->fontMetrics().height());
}

// A card noted before it shows, on a page that takes the height the card asks for at its width: the confirmation
// shows its wrapped text whole, and the Done button under it.
TEST_F(UiStudentCards, ANotedCardMeasuredBeforeShowingShowsItsConfirmationWhole)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* noted = new AutoNudgeCard(m_ledger.get(), *m_ledger->pendingNudge());
    column->addWidget(noted, 0, Qt::AlignTop);
    noted->confirmButton()->click();
    page.resize(500, std::max(100, column->totalHeightForWidth(500)));
    page.show();
    QCoreApplication::processEvents();
    auto* text = noted->findChild<QLabel*>(u"nudge-confirmation"_s);
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->isVisible());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GT(text->heightForWidth(text->width()), text->fontMetrics().height());
    for (QWidget* shown : {static_cast<QWidget*>(text), static_cast<QWidget*>(noted->doneButton())})
        EXPECT_EQ(shown->visibleRegion().boundingRect(), shown->rect());
}

// The colour a button style paints near the left end of its body's middle row, over black.
template <class Style>
QColor bodyPixel(const QString& label, bool pressed)
{
    const QSize size = Style::size(label).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    Style::paint(painter, QRectF(QPointF(0, 0), size), label, pressed);
    painter.end();
    return image.pixelColor(4, size.height() / 2);
}

TEST(UiOrivButtons, PressedBodiesAreDrawnAtTheirOwnOpacities)
{
    const QColor up = bodyPixel<OrivPrimaryButtonStyle>(u"Confirm & Note"_s, false);
    const QColor pressed = bodyPixel<OrivPrimaryButtonStyle>(u"Confirm & Note"_s, true);
    EXPECT_NEAR(up.red(), SystemPalette::orange.red(), 2);
    EXPECT_NEAR(pressed.red(), SystemPalette::orange.red() * 0.75, 3);
    EXPECT_NEAR(pressed.green(), SystemPalette::orange.green() * 0.75, 3);

    const QColor surface = OrivTheme::velmarDanth().palette.surface;
    const QColor quiet = bodyPixel<OrivSecondaryButtonStyle>(u"Dismiss"_s, false);
    const QColor held = bodyPixel<OrivSecondaryButtonStyle>(u"Dismiss"_s, true);
    EXPECT_NEAR(quiet.blue(), surface.blue() * surface.alphaF(), 3);
    EXPECT_NEAR(held.blue(), surface.blue() * surface.alphaF() * 0.5, 3);
}

TEST(UiStudentRosterCard, ALongLastLoginStaysWithinNinetyPixels)
{
    FSUserAggregate user;
    user.username = u"s042"_s;
    user.lastLogin = u"s042 pts/3 10.0.0.5 Sun Mar 1 09:12 - still logged in, and then some more text"_s;
    StudentRosterCard card(StudentCardFigures::roster(user));
    card.resize(760, card.sizeHint().height());
    EXPECT_EQ(card.lastSeenBox().width(), 90);
    EXPECT_NE(card.shownLastSeen(), user.lastLogin);
    EXPECT_TRUE(card.shownLastSeen().endsWith(QChar(0x2026)));
}

TEST_F(UiStudentCards, TheLeaderboardFollowsTheLedger)
{
    FairShareLeaderboard board(m_ledger.get(), [this] { return m_now; });
    board.resize(640, 200);
    ASSERT_EQ(board.bars().size(), 2);
    EXPECT_TRUE(board.emptyState()->isHidden());
    EXPECT_EQ(board.bars()[0]->value().username, u"ada"_s);
    EXPECT_FALSE(board.banner()->isHidden());
    EXPECT_EQ(board.updatedLabel()->text(), u"Updated just now"_s);

    m_ledger->resetLedger();
    EXPECT_TRUE(board.bars().isEmpty());
    EXPECT_FALSE(board.emptyState()->isHidden());
    EXPECT_EQ(board.emptyState()->symbol(), u"chart.bar.xaxis"_s);
}

} // namespace
} // namespace kestrov
