// A run's loss curve across passes, keyed by step: the points a new pass reads again are not doubled (a rewritten one
// takes the kept one's place), the ones that scrolled out of the log's tail stay, a log whose steps go back starts
// another stretch, points without a step are numbered on, no step is made up, and the curve is bounded.
#include "QtPrinting.h"

#include "model/LossPointStep.h"
#include "store/LossCurves.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

// A point: its step (or its number, for a point whose step the log never said), its loss, and whether it is stepless.
using Point = std::tuple<qint64, double, bool>;
using Points = QList<Point>;

Point at(qint64 step, double loss)
{
    return {step, loss, false};
}

Point nth(qint64 number, double loss)
{
    return {number, loss, true};
}

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();

QList<TrainingMetric> series(const Points& points)
{
    QList<TrainingMetric> out;
    for (const auto& [step, loss, stepless] : points)
        out.append(TrainingMetric{.step = stepless ? LossPointStep::ofNumber(step) : step, .loss = loss});
    return out;
}

Points pointsOf(const QList<TrainingMetric>& metrics)
{
    Points out;
    for (const TrainingMetric& m : metrics)
        out.append(LossPointStep::isPrinted(m) ? at(m.step, m.loss) : nth(LossPointStep::number(m), m.loss));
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
    ::testing::Values(
        JoinCase{"first_pass", {}, {at(10, 0.9), at(20, 0.5)}, {at(10, 0.9), at(20, 0.5)}},
        JoinCase{"the_tail_moved_on",
                 {at(10, 0.9), at(20, 0.5), at(30, 0.4)},
                 {at(20, 0.5), at(30, 0.4), at(40, 0.3)},
                 {at(10, 0.9), at(20, 0.5), at(30, 0.4), at(40, 0.3)}},
        JoinCase{"nothing_new", {at(10, 0.9), at(20, 0.5)}, {at(10, 0.9), at(20, 0.5)}, {at(10, 0.9), at(20, 0.5)}},
        JoinCase{"the_tail_moved_past_everything_kept",
                 {at(10, 0.9)},
                 {at(20, 0.5), at(30, 0.4)},
                 {at(10, 0.9), at(20, 0.5), at(30, 0.4)}},
        // The line of the last point was read while it was written, or a bar redrew its step with a new loss.
        JoinCase{"a_rewritten_last_point_takes_its_place",
                 {at(10, 0.9), at(20, 0.5), at(30, 0.4)},
                 {at(20, 0.5), at(30, 0.4125), at(40, 0.3)},
                 {at(10, 0.9), at(20, 0.5), at(30, 0.4125), at(40, 0.3)}},
        JoinCase{"only_the_rewritten_point", {at(10, 0.9), at(20, 0.5)}, {at(20, 0.45)}, {at(10, 0.9), at(20, 0.45)}},
        JoinCase{"a_resumed_training_starts_another_stretch",
                 {at(600, 2.1), at(610, 2.0)},
                 {at(600, 2.1), at(610, 2.0), at(500, 2.3), at(510, 2.25)},
                 {at(600, 2.1), at(610, 2.0), at(500, 2.3), at(510, 2.25)}},
        JoinCase{"the_stretch_after_a_resume_goes_on",
                 {at(600, 2.1), at(610, 2.0), at(500, 2.3), at(510, 2.25)},
                 {at(500, 2.3), at(510, 2.25), at(520, 2.2)},
                 {at(600, 2.1), at(610, 2.0), at(500, 2.3), at(510, 2.25), at(520, 2.2)}},
        JoinCase{"a_resume_whose_start_scrolled_out",
                 {at(600, 2.1), at(610, 2.0)},
                 {at(500, 2.3), at(510, 2.25)},
                 {at(600, 2.1), at(610, 2.0), at(500, 2.3), at(510, 2.25)}},
        JoinCase{"no_step_numbers_counts_on",
                 {nth(1, 2.5), nth(2, 2.25), nth(3, 2.0)},
                 {nth(1, 2.25), nth(2, 2.0), nth(3, 1.75)},
                 {nth(1, 2.5), nth(2, 2.25), nth(3, 2.0), nth(4, 1.75)}},
        JoinCase{"a_repeated_loss_is_read_once",
                 {nth(1, 0.5), nth(2, 0.5)},
                 {nth(1, 0.5), nth(2, 0.5), nth(3, 0.5)},
                 {nth(1, 0.5), nth(2, 0.5), nth(3, 0.5)}},
        JoinCase{"a_stepless_point_never_takes_a_step",
                 {at(41, 1.5)},
                 {at(41, 1.5), nth(1, 1.25)},
                 {at(41, 1.5), nth(1, 1.25)}},
        JoinCase{"the_largest_step_then_a_stepless_point",
                 {at(int64Max, 0.5)},
                 {at(int64Max, 0.5), nth(1, 0.4)},
                 {at(int64Max, 0.5), nth(1, 0.4)}},
        JoinCase{"numbers_stop_at_the_largest",
                 {nth(int64Max, 0.5)},
                 {nth(1, 0.4), nth(2, 0.3)},
                 {nth(int64Max, 0.5), nth(int64Max, 0.4), nth(int64Max, 0.3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LossCurves, JoinedKeepsTheLastPoints)
{
    Points kept;
    for (qint64 step = 1; step <= LossCurves::pointsKept; ++step)
        kept.append(at(step, 1.0 / static_cast<double>(step)));
    const QList<TrainingMetric> joined
        = LossCurves::joined(series(kept), series({at(LossCurves::pointsKept + 1, 0.001)}));
    ASSERT_EQ(joined.size(), LossCurves::pointsKept);
    EXPECT_EQ(joined.first().step, 2);
    EXPECT_EQ(joined.last().step, LossCurves::pointsKept + 1);
}

TEST(LossCurves, CarriesTheCurveOfTheSameRunThatReportsALoss)
{
    TrainingRun run{.id = QUuid::createUuid(), .name = u"ada · r1"_s, .currentLoss = 0.5};
    run.metrics = series({at(10, 0.9), at(20, 0.5)});
    TrainingRun quiet{.id = QUuid::createUuid(), .name = u"bob · python3"_s};
    quiet.metrics = series({at(77, 0)});
    const AppSnapshot previous{.runs = {run, quiet}};

    TrainingRun next = run;
    next.currentLoss = 0.4;
    next.metrics = series({at(20, 0.5), at(30, 0.4)});
    TrainingRun quietNext = quiet;
    quietNext.metrics = series({at(79, 0)});
    TrainingRun other = next;
    other.id = QUuid::createUuid();

    const AppSnapshot carried = LossCurves::carried(previous, AppSnapshot{.runs = {next, quietNext, other}});
    ASSERT_EQ(carried.runs.size(), 3);
    EXPECT_EQ(pointsOf(carried.runs[0].metrics), (Points{at(10, 0.9), at(20, 0.5), at(30, 0.4)}));
    EXPECT_EQ(pointsOf(carried.runs[1].metrics), (Points{at(79, 0)})) << "a run without a loss has no curve to keep";
    EXPECT_EQ(pointsOf(carried.runs[2].metrics), (Points{at(20, 0.5), at(30, 0.4)})) << "another run starts afresh";
}

} // namespace
