// The job log sheet against the lab's real SLURM over its real sshd and the real SSH runner: the StdOut path that
// scontrol reports for a job whose name holds a blank, a log that grows between fetches, and a job without a log.
#include "LabJobs.h"
#include "QtPrinting.h"

#include "design/controls/ODButton.h"
#include "screens/jobs/ODJobLogSheet.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

constexpr int remoteWait = test::labRemoteWait;

class OnLabJobLog : public test::LabJobsTest {
protected:
    void TearDown() override
    {
        m_sheet.reset();
        LabJobsTest::TearDown();
    }

    ODJobLogSheet& open(const QString& id, const QString& name)
    {
        const SlurmJob job{id, m_server.user, name, SlurmJobState::running, 1, {}, {}, {}, {}};
        m_sheet = std::make_unique<ODJobLogSheet>(m_preferences, SlurmClient(m_runner), job, m_server);
        m_sheet->resize(ODJobLogSheet::minimumSheetSize);
        m_sheet->show();
        m_sheet->start();
        return *m_sheet;
    }

    std::unique_ptr<ODJobLogSheet> m_sheet;
};

TEST_F(OnLabJobLog, AGrowingLogIsShownScrolledToItsEndAfterEachFetch)
{
    KESTROV_LAB_VALUE_OR_SKIP(slurm, "KESTROV_LAB_SLURM_CONF");
    Q_UNUSED(slurm);
    // Queued as the wizard queues a command, so the output file is named after the job, blank and all.
    // A name of its own, so no other run's output file can stand where this job's will be.
    const QString name = QStringLiteral("kestrov log tail %1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const SlurmClient::SubmitResult submitted = test::awaitFuture(
        SlurmClient(m_ssh).submit(
            name, QStringLiteral("for i in $(seq 1 600); do echo \"line $i of the job\"; sleep 1; done"),
            QStringLiteral("~"), 1, 1, m_server),
        remoteWait);
    ASSERT_TRUE(submitted) << description(submitted.error()).toStdString();
    track(m_server, *submitted);

    ODJobLogSheet& sheet = open(*submitted, name);
    // The loop's own period is 5 s; a second keeps the test short and changes nothing else.
    sheet.log().timer().setInterval(1000);
    struct Fetch {
        qsizetype lines;
        bool atEnd;
        int maximum;
    };
    QList<Fetch> fetches;
    int token = 0;
    QScrollBar* bar = sheet.logView()->verticalScrollBar();
    // After the sheet's own handler: what the user sees once each fetch has landed.
    QObject watcher;
    QObject::connect(&sheet.log(), &ODJobLog::changed, &watcher, [&] {
        if (!sheet.log().logText() || sheet.log().scrollToken() == token)
            return;
        token = sheet.log().scrollToken();
        fetches.append({sheet.log().logText()->count(u'\n'), bar->value() == bar->maximum(), bar->maximum()});
    });

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !fetches.isEmpty() && fetches.last().maximum > 0 && fetches.last().lines > fetches.first().lines;
        },
        remoteWait))
        << "the log never outgrew the view: " << sheet.log().loadError().value_or(QString()).toStdString();
    EXPECT_EQ(sheet.log().logPath(), home() + u'/' + name + u'-' + *submitted + QStringLiteral(".out"));
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::log);
    for (const Fetch& fetch : fetches)
        EXPECT_TRUE(fetch.atEnd) << fetch.lines << " lines, maximum " << fetch.maximum;
    for (qsizetype i = 1; i < fetches.size(); ++i)
        EXPECT_GE(fetches[i].lines, fetches[i - 1].lines);
    EXPECT_TRUE(sheet.logView()->toPlainText().contains(QStringLiteral("line 1 of the job")));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(m_runner->count(QStringLiteral("scontrol ")), 1) << "the path is looked up once";
}

TEST_F(OnLabJobLog, AJobWritingToDevNullHasNoLogToTail)
{
    KESTROV_LAB_VALUE_OR_SKIP(slurm, "KESTROV_LAB_SLURM_CONF");
    Q_UNUSED(slurm);
    const QString id = submit(m_server, QStringLiteral("kestrov no log"));
    ASSERT_FALSE(id.isEmpty());
    ODJobLogSheet& sheet = open(id, QStringLiteral("kestrov no log"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.shownContent() != ODJobLogContent::loading; }, remoteWait));
    EXPECT_EQ(sheet.shownContent(), ODJobLogContent::noLog)
        << sheet.log().loadError().value_or(QString()).toStdString();
    EXPECT_FALSE(sheet.refreshButton()->isEnabled());
    QTest::qWait(200);
    EXPECT_EQ(m_runner->count(QStringLiteral("tail ")), 0);
}

} // namespace
} // namespace kestrov
