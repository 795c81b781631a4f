#include "screens/processes/ProcessesFigures.h"
#include "ProcessFixtures.h"
#include "design/tokens/ODColor.h"

#include <gtest/gtest.h>

namespace kestrov {
namespace {

using namespace processes_test;
using enum ProcessKind;

struct PageCase {
    int count;
    qint64 stored;
    qint64 pageCount;
    qint64 index;
    const char* range;
    const char* pageText;
    bool back;
    bool forward;
    qint64 firstPID; // of the rows shown; 0 for none
    qsizetype rows;
};

TEST(ProcessesFigures, PagesOfTwentyWithTheStoredPageClampedForTheRenderingOnly)
{
    const QList<PageCase> cases = {
        {0, 0, 1, 0, "1\u20130 of 0", "page 1 / 1", false, false, 0, 0},
        {20, 0, 1, 0, "1\u201320 of 20", "page 1 / 1", false, false, 1000, 20},
        {21, 0, 2, 0, "1\u201320 of 21", "page 1 / 2", false, true, 1000, 20},
        {21, 1, 2, 1, "21\u201321 of 21", "page 2 / 2", true, false, 1020, 1},
        {57, 1, 3, 1, "21\u201340 of 57", "page 2 / 3", true, true, 1020, 20},
        {30, 4, 2, 1, "21\u201330 of 30", "page 2 / 2", true, false, 1020, 10},
        {30, -3, 2, 0, "1\u201320 of 30", "page 1 / 2", false, true, 1000, 20},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " processes, stored page " << c.stored);
        const ODProcessPage page = ODProcessesFigures::page(processes(c.count), c.stored);
        EXPECT_EQ(page.pageCount, c.pageCount);
        EXPECT_EQ(page.index, c.index);
        EXPECT_EQ(page.showsPager(), c.pageCount >= 2);
        EXPECT_EQ(page.rangeText(), QString::fromUtf8(c.range));
        EXPECT_EQ(page.pageText(), QString::fromUtf8(c.pageText));
        EXPECT_EQ(page.canGoBack(), c.back);
        EXPECT_EQ(page.canGoForward(), c.forward);
        ASSERT_EQ(page.rows.size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(page.rows.first().pid, c.firstPID);
        }
    }
}

TEST(ProcessesFigures, PagerButtonsCountFromTheClampedPage)
{
    // Stored page 4 of a list that shrank to two pages: back goes to the first page, forward stays on the last.
    const ODProcessPage page = ODProcessesFigures::page(processes(30), 4);
    EXPECT_EQ(page.previous(), 0);
    EXPECT_EQ(page.next(), 1);
    const ODProcessPage first = ODProcessesFigures::page(processes(30), 0);
    EXPECT_EQ(first.previous(), 0);
    EXPECT_EQ(first.next(), 1);
}

TEST(ProcessesFigures, KindsPresentAndChipsFollowTheKindOrderAfterAll)
{
    const QList<ProcessStat> table = {process(1, system), process(2, training), process(3, system)};
    EXPECT_EQ(ODProcessesFigures::kindsPresent(table), (QList<ProcessKind>{training, system}));
    EXPECT_EQ(ODProcessesFigures::kindsPresent({}), QList<ProcessKind>{});

    const QList<ODProcessKindChip> chips = ODProcessesFigures::chips(allCases<ProcessKind>(), scheduler);
    QStringList labels;
    for (const ODProcessKindChip& chip : chips)
        labels << chip.value.label;
    EXPECT_EQ(labels, (QStringList{"all", "training", "gpu", "scheduler", "notebook", "system", "other"}));
    const QList<QColor> tints{ODColor::orange, ODColor::green,        ODColor::amber,       ODColor::teal,
                              ODColor::teal,   ODColor::textTertiary, ODColor::textTertiary};
    for (qsizetype i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].value.tint, tints[i]) << labels[i].toStdString();
        EXPECT_EQ(chips[i].value.isOn, labels[i] == u"scheduler") << labels[i].toStdString();
    }
    EXPECT_FALSE(chips[0].kind);
    EXPECT_TRUE(ODProcessesFigures::chips({}, std::nullopt).first().value.isOn);
}

TEST(ProcessesFigures, FilterKeepsTheSnapshotOrder)
{
    const QList<ProcessStat> table = {process(5, gpu), process(1, training), process(9, gpu)};
    EXPECT_EQ(ODProcessesFigures::filtered(table, std::nullopt), table);
    const QList<ProcessStat> gpus = ODProcessesFigures::filtered(table, gpu);
    ASSERT_EQ(gpus.size(), 2);
    EXPECT_EQ(gpus[0].pid, 5);
    EXPECT_EQ(gpus[1].pid, 9);
    EXPECT_TRUE(ODProcessesFigures::filtered(table, notebook).isEmpty());
}

TEST(ProcessesFigures, OnlyAnExactOwnerMatchOfANonSuperuserTakesTheOwnPath)
{
    struct Case {
        const char* owner;
        bool superuser;
        ODTerminationPath path;
    };
    const QList<Case> cases = {
        {"ana", false, ODTerminationPath::own},      {"Ana", false, ODTerminationPath::general},
        {" ana", false, ODTerminationPath::general}, {"ana ", false, ODTerminationPath::general},
        {"bob", false, ODTerminationPath::general},  {"ana", true, ODTerminationPath::general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner '" << c.owner << "', superuser " << c.superuser);
        const ProcessStat p = process(42, training, QString::fromUtf8(c.owner));
        EXPECT_EQ(ODProcessesFigures::terminationPath(p, c.superuser, QStringLiteral("ana")), c.path);
    }
}

TEST(ProcessesFigures, FooterSaysWhatIsSentAndWhoseProcessesMayBeEnded)
{
    EXPECT_EQ(ODProcessesFigures::footer(false, ViewerRole::user),
              QString::fromUtf8("signal: SIGTERM \u2192 1s verify \u00b7 eligibility scoped by viewer role (user)"));
    EXPECT_EQ(ODProcessesFigures::footer(false, ViewerRole::admin),
              QString::fromUtf8("signal: SIGTERM \u2192 1s verify \u00b7 eligibility scoped by viewer role (admin)"));
    EXPECT_EQ(ODProcessesFigures::footer(true, ViewerRole::admin),
              QString::fromUtf8("signal: SIGTERM \u2192 1s verify \u00b7 superuser \u2014 every process is signalable "
                                "(the OS enforces the real permission)"));
}

} // namespace
} // namespace kestrov
