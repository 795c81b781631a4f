#include "screens/sessions/ODSessionsScreen.h"
#include "screens/sessions/cards/ODConnectionSourcesCard.h"
#include "screens/sessions/sheet/ODSourceDetailSheet.h"
#include "screens/sessions/sheet/ODSourceLoginEventRow.h"
#include "support/ActionStore.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

// The origin sheet opened from the sessions screen of "ana" on "alpha".
class UiSourceSheet : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ServerConfig alpha;
        alpha.id = QUuid::createUuid();
        alpha.name = u"alpha"_s;
        alpha.host = u"alpha.lab"_s;
        alpha.user = u"ana"_s;
        useServers({alpha});
        screen = std::make_unique<ODSessionsScreen>(ODScreenServices{store(), m_preferences, [](AppSection) {}});
        screen->resize(1100, 900);
        screen->show();
    }

    void TearDown() override { screen.reset(); }

    static SSHAuthEvent signIn(const QString& id, const QString& address, double score)
    {
        SSHAuthEvent event;
        event.id = id;
        event.type = u"success"_s;
        event.user = u"ana"_s;
        event.remoteIP = address;
        event.threatScore = score;
        event.attemptCount = 1;
        event.lastSeen = QDateTime::currentDateTimeUtc();
        return event;
    }

    void show(const QString& name, QList<SSHAuthEvent> events, bool withOrigin = true)
    {
        ODStageContext context;
        StudentUsage row;
        row.username = u"ana"_s;
        if (withOrigin) {
            ConnectionSource home;
            home.source = u"198.51.100.7"_s;
            home.displayName = name;
            home.kind = ConnectionSourceKind::publicInternet;
            row.connectionSources = {home};
        }
        UsageSummary usage;
        usage.students = {row};
        context.snapshot.usageSummaries = {usage};
        NetworkSummary network;
        network.sshEvents = std::move(events);
        context.snapshot.networkSummaries = {network};
        screen->setStageContext(context);
        QCoreApplication::processEvents();
    }

    ODSourceDetailSheet* openFirst()
    {
        QTest::mouseClick(screen->sourcesCard()->rows().first(), Qt::LeftButton);
        return screen->detailSheet();
    }

    std::unique_ptr<ODSessionsScreen> screen;
};

TEST_F(UiSourceSheet, AnOriginRowOpensTheSheetWithItsSignIns)
{
    show(u"Home"_s, {signIn(u"a"_s, u"198.51.100.7"_s, 0.3), signIn(u"b"_s, u"203.0.113.1"_s, 0.9)});
    ODSourceDetailSheet* sheet = openFirst();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), u"Home"_s);
    EXPECT_EQ(sheet->subtitle(), u"Public"_s);
    EXPECT_GE(sheet->minimumWidth(), 760);
    EXPECT_GE(sheet->minimumHeight(), 600);
    ASSERT_EQ(sheet->eventRows().size(), 1);
    EXPECT_EQ(sheet->eventRows().first()->value().id, u"a"_s);
    EXPECT_EQ(sheet->levelText(), u"Elevated"_s);
    EXPECT_EQ(sheet->peakText(), u"0.30 peak"_s);
    EXPECT_EQ(sheet->countText(), u"from threatScore on 1 login event"_s);
    EXPECT_EQ(sheet->eventsTrailing(), u"1"_s);
    // One value of history at most: no chart, and with events no note either.
    EXPECT_FALSE(sheet->showsTrend());
    EXPECT_FALSE(sheet->showsNoLoginsNote());
}

TEST_F(UiSourceSheet, AnOriginWithoutSignInsShowsItsEmptyStates)
{
    show(u"Home"_s, {});
    ODSourceDetailSheet* sheet = openFirst();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->peakText(), QString());
    EXPECT_EQ(sheet->levelText(), u"no data"_s);
    EXPECT_EQ(sheet->countText(), u"from threatScore on 0 login events"_s);
    EXPECT_TRUE(sheet->showsNoLoginsNote());
    EXPECT_TRUE(sheet->showsEmptyEvents());
    EXPECT_EQ(sheet->eventsTrailing(), QString());
}

TEST_F(UiSourceSheet, DoneAndEscapeCloseItOnceAndClearTheSelection)
{
    for (const bool escape : {false, true}) {
        show(u"Home"_s, {});
        ODSourceDetailSheet* sheet = openFirst();
        ASSERT_TRUE(sheet);
        QSignalSpy closed(sheet, &ODDetailSheet::closed);
        if (escape) {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else {
            auto* done = sheet->findChild<QPushButton*>();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->text(), u"Done"_s);
            QTest::mouseClick(done, Qt::LeftButton);
        }
        EXPECT_EQ(closed.size(), 1) << escape;
        EXPECT_FALSE(screen->detailSourceID());
        EXPECT_FALSE(screen->detailSheet());
        // The next snapshot with the same origin leaves it closed.
        show(u"Home"_s, {});
        EXPECT_FALSE(screen->detailSheet());
    }
}

TEST_F(UiSourceSheet, ASnapshotWithoutTheOriginClosesItForGood)
{
    show(u"Home"_s, {});
    ASSERT_TRUE(openFirst());
    show(u"Home"_s, {}, false);
    EXPECT_FALSE(screen->detailSheet());
    EXPECT_FALSE(screen->detailSourceID());
    show(u"Home"_s, {});
    EXPECT_FALSE(screen->detailSheet());
}

TEST_F(UiSourceSheet, ANewSnapshotUpdatesTheOpenSheet)
{
    show(u"Home"_s, {signIn(u"a"_s, u"198.51.100.7"_s, 0.1)});
    ODSourceDetailSheet* sheet = openFirst();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->levelText(), u"Low"_s);
    show(u"Home"_s, {signIn(u"a"_s, u"198.51.100.7"_s, 0.1), signIn(u"b"_s, u"198.51.100.7"_s, 0.7)});
    EXPECT_EQ(screen->detailSheet(), sheet);
    EXPECT_EQ(sheet->eventRows().size(), 2);
    EXPECT_EQ(sheet->levelText(), u"High"_s);
    EXPECT_EQ(sheet->countText(), u"from threatScore on 2 login events"_s);
}

TEST_F(UiSourceSheet, ALongNameStaysOnOneLineCutInTheMiddle)
{
    const QString name
        = u"Conference hotel guest network, tower B, floors 12 to 38, roaming portal "_s.repeated(4) + u"END"_s;
    show(name, {});
    ODSourceDetailSheet* sheet = openFirst();
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    const QString shown = sheet->shownTitle();
    EXPECT_NE(shown, name);
    EXPECT_TRUE(shown.startsWith(u"Conference"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"END"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_FALSE(shown.contains(u'\n'));
}

} // namespace
} // namespace kestrov
