// A service's detail sheet reading its logs for real: two files on this machine and a command on the lab's server
// over ssh (through the gateway tests' ssh wrapper) that fails. The lines of both local files show with their
// labels, and the failed source is named in the amber note under them.
#include "TestFiles.h"
#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "launcher/RealProcessLauncher.h"
#include "screens/inference/ODServiceDetailSheet.h"
#include "screens/inference/ODServiceLogPaneCard.h"
#include "support/LabGateway.h"
#include "views/LineLimitedText.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace Qt::StringLiterals;

class OnLabServiceDetailSheet : public test::OnLabGatewayTest {
protected:
    QTemporaryDir local;
    Preferences preferences{local.filePath(u"preferences.conf"_s)};
};

TEST_F(OnLabServiceDetailSheet, LocalLinesShowWithTheirLabelsAndTheFailedRemoteSourceIsNamed)
{
    ASSERT_TRUE(test::writeFile(local.filePath(u"out.log"_s), "12:00:01 INFO listening\n12:00:02 WARN slow turn\n"));
    ASSERT_TRUE(test::writeFile(local.filePath(u"err.log"_s), "12:00:03 ERROR broken pipe\n"));
    Service service;
    service.id = u"lab-service"_s;
    service.displayName = u"lab service"_s;
    service.kind = Service::Kind::sshSystemdUser(host(), u"lab.service"_s);
    service.scope = Service::Scope::quarn;
    service.logFiles = {
        {u"out"_s, u"stdout"_s, Service::LogFile::Location::local(local.filePath(u"out.log"_s))},
        {u"err"_s, u"stderr"_s, Service::LogFile::Location::local(local.filePath(u"err.log"_s))},
        {u"remote"_s, u"journal"_s,
         Service::LogFile::Location::remote(host(), u"tail -n 400 %1/absent.log"_s.arg(folderName()))},
    };

    ODServiceDetailSheet sheet({service.id, service, {}, {}},
                               ServiceLogReader(std::make_shared<RealProcessLauncher>(), sshWrapper()), preferences);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.logsPublished(); }, 30000));

    QStringList texts;
    for (const ODLogLine& line : sheet.logs().lines)
        texts.append(line.text);
    EXPECT_EQ(
        texts,
        (QStringList{u"[stdout] WARN slow turn"_s, u"[stdout] INFO listening"_s, u"[stderr] ERROR broken pipe"_s}));
    EXPECT_EQ(sheet.logs().total, 3);
    EXPECT_EQ(sheet.logs().errors, 1);
    EXPECT_EQ(sheet.logs().warns, 1);
    ASSERT_TRUE(sheet.logs().note.has_value());
    EXPECT_TRUE(sheet.logs().note->startsWith(u"Some sources unavailable: journal: "_s))
        << sheet.logs().note->toStdString();
    EXPECT_TRUE(sheet.logs().note->contains(u"absent.log"_s)) << "tail's own complaint names the file";
    const LineLimitedText* note = sheet.logPane()->sourcesNote();
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), *sheet.logs().note);
    EXPECT_EQ(note->color(), ODColor::amber);
    EXPECT_TRUE(sheet.logPane()->showsLines());
}

} // namespace
} // namespace kestrov
