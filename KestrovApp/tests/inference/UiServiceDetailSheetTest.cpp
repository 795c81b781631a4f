// The service detail sheet on its own and as the inference page opens it: its ssh reads and probes go to a launcher
// whose calls the test ends, its local logs are files in a temporary folder.
#include "HeldLauncher.h"
#include "TestFiles.h"
#include "design/components/ODKPIRow.h"
#include "design/tokens/ODColor.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/ODServiceComponentsCard.h"
#include "screens/inference/ODServiceDetailSheet.h"
#include "screens/inference/ODServiceEndpointCard.h"
#include "screens/inference/ODServiceHealthCard.h"
#include "screens/inference/ODServiceLogHealthCard.h"
#include "screens/inference/ODServiceLogPaneCard.h"
#include "screens/inference/ODServiceStatusCard.h"
#include "screens/inference/ServiceProbePasses.h"
#include "screens/sheet/ElidedLabel.h"
#include "support/ActionStore.h"
#include "support/LoopbackPageServer.h"
#include "views/LineLimitedText.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;
using State = ServiceStatus::State;

QString tileValue(const ODKPIRow* row, const QString& label)
{
    for (const ODKPITile& tile : row->tiles()) {
        if (tile.label == label)
            return tile.value;
    }
    return u"(no tile)"_s;
}

QColor textColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

class UiServiceDetailSheet : public test::ActionStoreTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        parts.gateway.sondrelPort = test::closedLoopbackPort();
        parts.gateway.gatewayPort = parts.gateway.sondrelPort;
        parts.gateway.gatewayLitellmErrLog = folder.filePath(u"litellm.err"_s);
        parts.gateway.quarnHost = u"quarn"_s;
        parts.launcher = launcher;
        parts.sshProgram = u"/nonexistent/ssh"_s;
    }

    void TearDown() override { page.reset(); }

    ODAIDanthModule& open()
    {
        page = std::make_unique<ODAIDanthModule>(
            ODScreenServices{store(), m_preferences, [](AppSection) {}, {}, {}, parts});
        page->resize(1180, 780);
        page->show();
        ODStageContext context;
        context.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(600, Qt::UTC);
        page->setStageContext(context);
        return *page;
    }

    // The launcher's calls whose arguments name `marker`, by their place among all calls.
    QList<qsizetype> callsNaming(const QString& marker) const
    {
        QList<qsizetype> found;
        for (qsizetype i = 0; i < launcher->callCount(); ++i) {
            if (launcher->call(i).arguments.join(u' ').contains(marker))
                found.append(i);
        }
        return found;
    }

    // Waits for the `nth` call naming `marker` and returns its place.
    qsizetype awaitCall(const QString& marker, qsizetype nth = 0) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return callsNaming(marker).size() > nth; }, 5000)) << marker.toStdString();
        return callsNaming(marker).value(nth, -1);
    }

    void click(const QString& serviceID)
    {
        for (ODServiceHealthCard* tile : page->tiles()) {
            if (tile->row().id == serviceID)
                QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        }
    }

    ServiceLogReader reader() const { return ServiceLogReader(launcher, parts.sshProgram); }

    static const inline QString journal = u"journalctl"_s;
    static const inline QString probe = u"is-active"_s;

    QTemporaryDir folder;
    std::shared_ptr<test::HeldLauncher> launcher = std::make_shared<test::HeldLauncher>();
    InferencePageParts parts;
    std::unique_ptr<ODAIDanthModule> page;
};

TEST_F(UiServiceDetailSheet, ShowsTheServiceAtOnceAndItsLogsOnceEveryFileWasTried)
{
    ASSERT_TRUE(test::writeFile(folder.filePath(u"a.log"_s), "12:00:01 INFO ready\n12:00:02 ERROR refused\n"));
    ASSERT_TRUE(test::writeFile(folder.filePath(u"b.log"_s), "[w] WARN slow\n"));
    Service service;
    service.id = u"sondrel"_s;
    service.displayName = u"sondrel"_s;
    service.kind = Service::Kind::http(QUrl(u"http://127.0.0.1:8767/api/health"_s), u"turns"_s);
    service.clientURL = QUrl(u"http://127.0.0.1:8767/"_s);
    service.scope = Service::Scope::local;
    service.logFiles = {{u"a"_s, u"out"_s, Service::LogFile::Location::local(folder.filePath(u"a.log"_s))},
                        {u"b"_s, u"err"_s, Service::LogFile::Location::local(folder.filePath(u"b.log"_s))},
                        {u"c"_s, u"err"_s, Service::LogFile::Location::local(folder.filePath(u"missing.log"_s))}};
    const ODServiceRow row{service.id, service, {State::up, u"12 turns"_s, u"slow answer"_s}, 12};

    ODServiceDetailSheet sheet(row, reader(), m_preferences);
    EXPECT_EQ(sheet.size(), ODServiceDetailSheet::idealServiceSheetSize);
    EXPECT_EQ(sheet.title(), u"sondrel");
    EXPECT_EQ(sheet.subtitle(), u"local service");
    const ODKPIRow* status = sheet.statusCard()->tiles();
    EXPECT_EQ(tileValue(status, u"Status"_s), u"UP");
    EXPECT_EQ(tileValue(status, u"Port"_s), u":8767");
    EXPECT_EQ(status->tiles()[2].value, u"12");
    EXPECT_EQ(status->tiles()[2].unit, u"ms"_s);
    EXPECT_EQ(tileValue(status, u"Scope"_s), u"local");
    EXPECT_EQ(sheet.statusCard()->summary()->text(), u"12 turns");
    EXPECT_EQ(sheet.statusCard()->error()->text(), u"slow answer");
    ASSERT_EQ(sheet.endpointCard()->values().size(), 3);
    EXPECT_EQ(sheet.endpointCard()->rows()[2].label, u"open url");
    EXPECT_EQ(sheet.endpointCard()->values()[2]->fullText(), u"http://127.0.0.1:8767/");
    // Two files share a label; both are listed.
    EXPECT_EQ(sheet.componentsCard()->components().size(), 3);
    EXPECT_TRUE(sheet.componentsCard()->findChild<QWidget*>(u"component-b"_s));
    EXPECT_TRUE(sheet.componentsCard()->findChild<QWidget*>(u"component-c"_s));
    // Before the logs: the hint and the quiet placeholder.
    EXPECT_TRUE(sheet.logHealthCard()->showsHint());
    EXPECT_EQ(sheet.logPane()->header()->text(), u"LOG TAIL · 3 sources");
    EXPECT_EQ(sheet.logPane()->message()->text(), u"No log output yet");
    EXPECT_EQ(textColor(sheet.logPane()->message()), ODColor::textTertiary);

    QSignalSpy published(&sheet, &ODServiceDetailSheet::logsChanged);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.logsPublished(); }, 5000));
    EXPECT_EQ(published.count(), 1);
    const QList<ODLogLine>& lines = sheet.logs().lines;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, u"[out] ERROR refused");
    EXPECT_EQ(lines[0].tint, ODColor::red);
    EXPECT_EQ(lines[1].text, u"[out] INFO ready");
    EXPECT_EQ(lines[2].text, u"[err] WARN slow");
    EXPECT_EQ(lines[2].time, u"[w]");
    EXPECT_TRUE(sheet.logPane()->showsLines());
    EXPECT_FALSE(sheet.logPane()->sourcesNote()->isHidden());
    EXPECT_TRUE(sheet.logPane()->sourcesNote()->text().startsWith(u"Some sources unavailable: err: "));
    EXPECT_FALSE(sheet.logHealthCard()->showsHint());
    EXPECT_EQ(tileValue(sheet.logHealthCard()->tiles(), u"Lines sampled"_s), u"3");
    EXPECT_EQ(tileValue(sheet.logHealthCard()->tiles(), u"Warn lines"_s), u"1");
    EXPECT_EQ(sheet.logHealthCard()->sentence()->text().contains(u"last 3 sampled"), true);
}

TEST_F(UiServiceDetailSheet, AServiceWithoutLogFilesSaysSoInRedAndKeepsItsHint)
{
    Service service;
    service.id = u"bare"_s;
    service.displayName = u"bare"_s;
    service.kind = Service::Kind::discovered(u"8000-python-41"_s);
    service.scope = Service::Scope::quarn;
    ODServiceDetailSheet sheet({service.id, service, {State::unknown, {}, u"no snapshot"_s}, {}}, reader(),
                               m_preferences);
    EXPECT_EQ(sheet.subtitle(), u"quarn · remote service");
    EXPECT_EQ(sheet.statusCard()->tiles()->tiles()[2].value, u"—");
    EXPECT_EQ(sheet.statusCard()->tiles()->tiles()[2].unit, std::nullopt);
    EXPECT_TRUE(sheet.statusCard()->summary()->isHidden());
    EXPECT_FALSE(sheet.statusCard()->error()->isHidden());
    EXPECT_FALSE(sheet.componentsCard()->hint()->isHidden());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.logsPublished(); }, 5000));
    EXPECT_EQ(sheet.logPane()->header()->text(), u"LOG TAIL · 0 sources");
    EXPECT_EQ(sheet.logPane()->message()->text(), u"No log files configured for this service.");
    EXPECT_EQ(textColor(sheet.logPane()->message()), ODColor::red);
    EXPECT_TRUE(sheet.logPane()->sourcesNote()->isHidden());
    EXPECT_TRUE(sheet.logHealthCard()->showsHint());
    EXPECT_EQ(launcher->callCount(), 0);
}

TEST_F(UiServiceDetailSheet, ANewerPassUpdatesTheOpenSheetWithoutReadingItsLogsAgain)
{
    ODAIDanthModule& shown = open();
    const qsizetype firstProbe = awaitCall(probe);
    // The first probe takes a while; the second is answered from the prober's cache at once.
    QTest::qWait(200);
    launcher->answer(firstProbe, ProcessLaunchResult{0, "active\n", {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.probePasses().publishedPass() == 1; }, 5000));

    click(u"quarn-agent"_s);
    QPointer<ODServiceDetailSheet> sheet = shown.serviceSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), u"quarn-agent");
    const qint64 firstLatency = *shown.selectedServiceRow()->latencyMs;
    EXPECT_GE(firstLatency, 200);
    EXPECT_EQ(sheet->statusCard()->tiles()->tiles()[2].value, QString::number(firstLatency));
    launcher->answer(awaitCall(journal), ProcessLaunchResult{0, "12:00:01 started\n12:00:02 error: gone\n", {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->logsPublished(); }, 5000));
    EXPECT_EQ(sheet->logs().total, 2);
    EXPECT_EQ(sheet->logs().errors, 1);

    ODStageContext later;
    later.snapshot.timestamp = QDateTime::fromSecsSinceEpoch(606, Qt::UTC);
    shown.setStageContext(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.probePasses().publishedPass() == 2; }, 5000));
    const qint64 secondLatency = *shown.selectedServiceRow()->latencyMs;
    ASSERT_NE(secondLatency, firstLatency);
    EXPECT_EQ(shown.serviceSheet(), sheet.data()) << "the open sheet is updated, not built again";
    EXPECT_EQ(sheet->row(), *shown.selectedServiceRow());
    EXPECT_EQ(sheet->statusCard()->tiles()->tiles()[2].value, QString::number(secondLatency));
    EXPECT_EQ(sheet->logs().total, 2);
    QTest::qWait(50);
    EXPECT_EQ(callsNaming(journal).size(), 1);
}

TEST_F(UiServiceDetailSheet, DoneEscapeAndClosingTheWindowClearTheSelectionOnceAndTheTileReopensItWithANewRead)
{
    ODAIDanthModule& shown = open();
    const std::function<void(ODServiceDetailSheet&)> closings[] = {
        [](ODServiceDetailSheet& sheet) {
            QPushButton* done = sheet.findChild<QPushButton*>();
            ASSERT_TRUE(done);
            ASSERT_EQ(done->text(), u"Done");
            QTest::mouseClick(done, Qt::LeftButton);
        },
        [](ODServiceDetailSheet& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); },
        [](ODServiceDetailSheet& sheet) { sheet.close(); },
    };
    qsizetype reads = 0;
    for (const auto& close : closings) {
        SCOPED_TRACE(reads);
        click(u"quarn-agent"_s);
        ODServiceDetailSheet* sheet = shown.serviceSheet();
        ASSERT_TRUE(sheet);
        awaitCall(journal, reads++);
        EXPECT_EQ(callsNaming(journal).size(), reads);
        QSignalSpy selection(&shown, &ODAIDanthModule::selectionChanged);
        close(*sheet);
        EXPECT_EQ(selection.count(), 1);
        EXPECT_EQ(shown.selectedServiceID(), std::nullopt);
        EXPECT_EQ(shown.serviceSheet(), nullptr);
    }
}

TEST_F(UiServiceDetailSheet, ClosingDuringASlowReadPublishesNothingAndAGoneSheetIsNoTrouble)
{
    ODAIDanthModule& shown = open();
    Service vllm = shown.builtinServices()[3];
    ASSERT_EQ(vllm.id, u"vllm");
    ASSERT_EQ(vllm.logFiles.size(), 2);
    {
        ODServiceDetailSheet sheet({vllm.id, vllm, {}, {}}, reader(), m_preferences);
        sheet.show();
        const qsizetype first = awaitCall(u"vllm.log"_s);
        sheet.reject();
        launcher->answer(first, ProcessLaunchResult{0, "12:00:01 ERROR oom\n", {}});
        launcher->answer(awaitCall(u"manager.log"_s), ProcessLaunchResult{0, "12:00:02 up\n", {}});
        QTest::qWait(100);
        EXPECT_FALSE(sheet.logsPublished());
        EXPECT_FALSE(sheet.logPane()->showsLines());
        EXPECT_TRUE(sheet.logHealthCard()->showsHint());
    }

    click(u"vllm"_s);
    QPointer<ODServiceDetailSheet> sheet = shown.serviceSheet();
    ASSERT_TRUE(sheet);
    const qsizetype read = awaitCall(u"vllm.log"_s, 1);
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 5000));
    launcher->answer(read, ProcessLaunchResult{0, "12:00:01 ERROR oom\n", {}});
    launcher->answer(awaitCall(u"manager.log"_s, 1), ProcessLaunchResult{0, "12:00:02 up\n", {}});
    QTest::qWait(100);
    EXPECT_EQ(shown.serviceSheet(), nullptr);
}

} // namespace
} // namespace kestrov
