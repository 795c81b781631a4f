#include "AlertsFixtures.h"
#include "design/components/ODEyebrow.h"
#include "design/settings/Preferences.h"
#include "screens/alerts/ODAlertCapsule.h"
#include "screens/alerts/ODAlertDetailSheet.h"
#include "screens/alerts/ODAlertJumpButton.h"
#include "screens/alerts/ODAlertRelatedRow.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace alerts_test;
using namespace Qt::StringLiterals;

const KestrovAlert sshAlert = alertOf(u"ssh"_s,
                                      AlertSeverity::critical,
                                      u"SSH brute-force attempt"_s,
                                      u"212 failed logins from 10.0.0.9"_s,
                                      u"gpu-lab-a"_s,
                                      std::nullopt,
                                      minutesAgo(4));

// The sheet alone, shown, with a record of what it asks of its owner in the order it asks.
class UiAlertDetailSheet : public ::testing::Test {
protected:
    UiAlertDetailSheet()
        : preferences(dir.filePath(u"preferences.conf"_s))
    {
        preferences.setReduceMotion(true);
        sheet = std::make_unique<ODAlertDetailSheet>(
            preferences, [this](AppSection section) { calls << u"navigate:"_s + QString::number(int(section)); });
        QObject::connect(sheet.get(), &ODDetailSheet::closed, [this] { calls << u"close"_s; });
    }

    void show(const KestrovAlert& alert, const AppSnapshot& snapshot)
    {
        sheet->setInput(alert, snapshot, noon);
        if (!sheet->isVisible())
            sheet->show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    Preferences preferences;
    std::unique_ptr<ODAlertDetailSheet> sheet;
    QStringList calls;
};

TEST_F(UiAlertDetailSheet, TheJumpButtonClosesFirstThenNavigates)
{
    show(sshAlert, snapshotOf({sshAlert}));
    ODAlertJumpButton* jump = sheet->jumpButton();
    ASSERT_TRUE(jump->isVisible());
    EXPECT_EQ(jump->text(), u"open network map");
    QTest::mouseClick(jump, Qt::LeftButton, {}, jump->rect().center());
    EXPECT_EQ(calls, (QStringList{u"close"_s, u"navigate:"_s + QString::number(int(AppSection::connectionMap))}));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(UiAlertDetailSheet, EscapeClosesOnceWithoutNavigating)
{
    show(sshAlert, snapshotOf({sshAlert}));
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList{u"close"_s});
}

TEST_F(UiAlertDetailSheet, AnAlertWithoutJumpAndRelationsShowsNoButtonAndTheEmptyRelatedText)
{
    const KestrovAlert plain = alertOf(u"p"_s, AlertSeverity::info, u"GPU temperature high"_s, u"GPU 0 at 88 C"_s);
    show(plain, snapshotOf({plain, alertOf(u"q"_s, AlertSeverity::info, u"Other"_s, u"o"_s)}));
    EXPECT_TRUE(sheet->jumpButton()->isHidden());
    EXPECT_TRUE(sheet->severityTag()->isVisible());
    EXPECT_EQ(sheet->relatedEyebrow()->value().trailing, std::nullopt);
    EXPECT_TRUE(sheet->relatedEmptyText()->isVisible());
    EXPECT_TRUE(sheet->relatedRows()->isHidden());
    EXPECT_EQ(sheet->findChild<QLabel*>(u"alert-time"_s)->text(), sheet->figures().time);
}

TEST_F(UiAlertDetailSheet, ANewInputUpdatesTheOpenSheetInPlace)
{
    const KestrovAlert neighbour
        = alertOf(u"n"_s, AlertSeverity::warning, u"Temp"_s, u"hot"_s, u"gpu-lab-a"_s, std::nullopt, minutesAgo(1));
    show(sshAlert, snapshotOf({sshAlert}));
    EXPECT_TRUE(sheet->relatedRows()->isHidden());

    KestrovAlert changed = sshAlert;
    changed.message = u"300 failed logins"_s;
    changed.severity = AlertSeverity::warning;
    show(changed, snapshotOf({changed, neighbour}, {eventOf(u"e"_s, u"gpu-lab-a"_s, minutesAgo(2))}));
    EXPECT_EQ(sheet->messageLabel()->text(), u"300 failed logins");
    EXPECT_EQ(sheet->severityTag()->value().text, u"WARNING");
    EXPECT_EQ(sheet->relatedEyebrow()->value().trailing, u"2"_s);
    EXPECT_TRUE(sheet->relatedEmptyText()->isHidden());
    const QList<ODAlertRelatedRow*> rows = sheet->relatedRows()->findChildren<ODAlertRelatedRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->entry().title, u"Temp");
    EXPECT_EQ(rows[1]->entry().id, u"event-e");
}

TEST_F(UiAlertDetailSheet, ALongTitleWrapsToTwoLinesThenIsCut)
{
    KestrovAlert longTitle = sshAlert;
    longTitle.title = QString(u"a very long alert title that keeps going "_s).repeated(12);
    show(longTitle, snapshotOf({longTitle}));
    const QStringList lines = sheet->shownTitle().split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(sheet->title(), longTitle.title);
    EXPECT_GE(sheet->width(), ODAlertDetailSheet::minimumAlertSheetSize.width());
}

TEST_F(UiAlertDetailSheet, OutsideTextIsShownAsPlainText)
{
    KestrovAlert tagged = sshAlert;
    tagged.message = u"<b>bold</b> & <i>tagged</i>"_s;
    show(tagged, snapshotOf({tagged}));
    EXPECT_EQ(sheet->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->messageLabel()->text(), tagged.message);
}

} // namespace
} // namespace kestrov
