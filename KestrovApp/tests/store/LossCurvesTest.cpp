// A run's loss curve across passes: the points a new pass reads again are not doubled, the ones that scrolled out
// of the log's tail stay, steps keep counting for a log without step numbers, and the curve is bounded.
#include "QtPrinting.h"

#include "store/LossCurves.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

using Points = QList<std::pair<qint64, double>>;

QList<TrainingMetric> series(const Points& points)
{
    QList<TrainingMetric> out;
    for (const auto& [step, loss] : points)
        out.append(TrainingMetric{.step = step, .loss = loss});
    return out;
}

Points pointsOf(const QList<TrainingMetric>& metrics)
{
    Points out;
    for (const TrainingMetric& m : metrics)
        out.append({m.step, m.loss});
    return out;
}

struct JoinCase {
    const char* name;
    Points kept;
    Points fresh;
    Points expected;
};

class LossCurvesJoined : public ::testing::TestWithParam<JoinCase> { };

TEST_P(LossCurvesJoined, KeepsWhatScrolledOutAndReadsNothingTwice)
{
    EXPECT_EQ(pointsOf(LossCurves::joined(series(GetParam().kept), series(GetParam().fresh))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LossCurves,
    LossCurvesJoined,
    ::testing::Values(JoinCase{"first_pass", {}, {{10, 0.9}, {20, 0.5}}, {{10, 0.9}, {20, 0.5}}},
                      JoinCase{"the_tail_moved_on",
                               {{10, 0.9}, {20, 0.5}, {30, 0.4}},
                               {{20, 0.5}, {30, 0.4}, {40, 0.3}},
                               {{10, 0.9}, {20, 0.5}, {30, 0.4}, {40, 0.3}}},
                      JoinCase{"nothing_new", {{10, 0.9}, {20, 0.5}}, {{10, 0.9}, {20, 0.5}}, {{10, 0.9}, {20, 0.5}}},
                      JoinCase{"the_tail_moved_past_everything_kept",
                               {{10, 0.9}},
                               {{20, 0.5}, {30, 0.4}},
                               {{10, 0.9}, {20, 0.5}, {30, 0.4}}},
                      JoinCase{"no_step_numbers_counts_on",
                               {{1, 2.5}, {2, 2.25}, {3, 2.0}},
                               {{1, 2.25}, {2, 2.0}, {3, 1.75}},
                               {{1, 2.5}, {2, 2.25}, {3, 2.0}, {4, 1.75}}},
                      JoinCase{"a_repeated_loss_is_read_once",
                               {{1, 0.5}, {2, 0.5}},
                               {{1, 0.5}, {2, 0.5}, {3, 0.5}},
                               {{1, 0.5}, {2, 0.5}, {3, 0.5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LossCurves, JoinedKeepsTheLastPoints)
{
    Points kept;
    for (qint64 step = 1; step <= LossCurves::pointsKept; ++step)
        kept.append({step, 1.0 / static_cast<double>(step)});
    const QList<TrainingMetric> joined
        = LossCurves::joined(series(kept), series({{LossCurves::pointsKept + 1, 0.001}}));
    ASSERT_EQ(joined.size(), LossCurves::pointsKept);
    EXPECT_EQ(joined.first().step, 2);
    EXPECT_EQ(joined.last().step, LossCurves::pointsKept + 1);
}

TEST(LossCurves, CarriesTheCurveOfTheSameRunThatReportsALoss)
{
    TrainingRun run{.id = QUuid::createUuid(), .name = u"ada · r1"_s, .currentLoss = 0.5};
    run.metrics = series({{10, 0.9}, {20, 0.5}});
    TrainingRun quiet{.id = QUuid::createUuid(), .name = u"bob · python3"_s};
    quiet.metrics = series({{77, 0}});
    const AppSnapshot previous{.runs = {run, quiet}};

    TrainingRun next = run;
    next.currentLoss = 0.4;
    next.metrics = series({{20, 0.5}, {30, 0.4}});
    TrainingRun quietNext = quiet;
    quietNext.metrics = series({{79, 0}});
    TrainingRun other = next;
    other.id = QUuid::createUuid();

    const AppSnapshot carried = LossCurves::carried(previous, AppSnapshot{.runs = {next, quietNext, other}});
    ASSERT_EQ(carried.runs.size(), 3);
    EXPECT_EQ(pointsOf(carried.runs[0].metrics), (Points{{10, 0.9}, {20, 0.5}, {30, 0.4}}));
    EXPECT_EQ(pointsOf(carried.runs[1].metrics), (Points{{79, 0}})) << "a run without a loss has no curve to keep";
    EXPECT_EQ(pointsOf(carried.runs[2].metrics), (Points{{20, 0.5}, {30, 0.4}})) << "another run starts afresh";
}

} // namespace
