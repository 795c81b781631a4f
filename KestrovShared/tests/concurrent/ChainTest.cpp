// Continuing futures: each step runs once, on the thread it asks for, whichever thread finishes the
// future and however close the finish comes to the attach.
#include "concurrent/Chain.h"

#include "concurrent/ReadyFuture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kestrov;

namespace {

// Runs the main thread's events until the future has finished; false after five seconds.
template <typename T>
bool finishes(const QFuture<T>& future)
{
    QElapsedTimer timer;
    timer.start();
    while (!future.isFinished()) {
        if (timer.hasExpired(5000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

// The race Qt's own then() loses: another thread finishes the future while the step is attached.
// Each step must run exactly once, whatever the interleaving.
TEST(Chain, StepsAttachedWhileAnotherThreadFinishesTheFutureRunOnce)
{
    constexpr int rounds = 20000;
    const QList<AnswerOnce<int>> answers(rounds);
    std::atomic<int> attaching{-1};
    // The finisher answers each future the moment the main thread starts attaching to it.
    std::thread finisher([&] {
        for (int round = 0; round < rounds; ++round) {
            while (attaching.load() < round)
                std::this_thread::yield();
            answers[round].answer(round);
        }
    });
    std::atomic<int> ran{0};
    QList<QFuture<int>> ends;
    ends.reserve(rounds);
    for (int round = 0; round < rounds; ++round) {
        attaching.store(round);
        ends.append(chain(answers[round].future())
                        .then([&ran](int value) {
                            ran.fetch_add(1);
                            return value + 1;
                        })
                        .future());
    }
    finisher.join();
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(finishes(ends[round]));
        ASSERT_EQ(ends[round].result(), round + 1);
    }
    EXPECT_EQ(ran.load(), rounds);
}

TEST(Chain, EachKindOfStepRunsOnTheThreadItAsksFor)
{
    QObject mainContext;
    const AnswerOnce<int> answer;
    QThread* lightThread = nullptr;
    QThread* poolThread = nullptr;
    QThread* contextThread = nullptr;
    const QFuture<int> end = chain(answer.future())
                                 .then([&](int value) {
                                     lightThread = QThread::currentThread();
                                     return value * 2;
                                 })
                                 .then(QtFuture::Launch::Async,
                                       [&](int value) {
                                           poolThread = QThread::currentThread();
                                           return value + 1;
                                       })
                                 .then(&mainContext, [&](int value) {
                                     contextThread = QThread::currentThread();
                                     return value * 10;
                                 });
    std::thread([answer] { answer.answer(4); }).join();
    ASSERT_TRUE(finishes(end));
    EXPECT_EQ(end.result(), 90);
    EXPECT_NE(lightThread, QThread::currentThread());
    EXPECT_NE(poolThread, QThread::currentThread());
    EXPECT_NE(poolThread, lightThread);
    EXPECT_EQ(contextThread, QThread::currentThread());
}

TEST(Chain, AFinishedFutureContinuesAtOnceOnTheCallingThread)
{
    QObject mainContext;
    int light = 0;
    int onContext = 0;
    const QFuture<int> lightEnd = chain(readyFuture(1)).then([&](int value) { return light = value + 1; });
    const QFuture<int> contextEnd
        = chain(readyFuture(2)).then(&mainContext, [&](int value) { return onContext = value + 1; });
    EXPECT_TRUE(lightEnd.isFinished());
    EXPECT_EQ(light, 2);
    EXPECT_TRUE(contextEnd.isFinished());
    EXPECT_EQ(onContext, 3);
}

TEST(Chain, ACanceledResultSkipsValueStepsUntilOnCanceled)
{
    const AnswerOnce<int> answer;
    bool valueStepRan = false;
    bool futureStepSawCancel = false;
    const QFuture<int> skipped = chain(answer.future()).then([&](int value) {
        valueStepRan = true;
        return value;
    });
    const QFuture<bool> sawCancel = chain(answer.future()).then([&](const QFuture<int>& future) {
        futureStepSawCancel = future.isCanceled();
        return futureStepSawCancel;
    });
    const QFuture<int> rescued = chain(skipped).then([](int value) { return value * 2; }).onCanceled([] { return -1; });
    const QFuture<int> untouched = chain(readyFuture(7)).onCanceled([] { return -1; });
    answer.cancel();
    ASSERT_TRUE(finishes(rescued));
    ASSERT_TRUE(finishes(sawCancel));
    EXPECT_FALSE(valueStepRan);
    EXPECT_TRUE(skipped.isCanceled());
    EXPECT_TRUE(futureStepSawCancel);
    EXPECT_EQ(rescued.result(), -1);
    ASSERT_TRUE(finishes(untouched));
    EXPECT_EQ(untouched.result(), 7);
}

TEST(Chain, UnwrapFollowsTheInnerFutureAndCancelsWithEither)
{
    const AnswerOnce<int> inner;
    const QFuture<int> followed
        = chain(readyFuture(3)).then([inner](int) { return inner.future(); }).unwrap().then([](int value) {
              return value + 1;
          });
    // A step may also hand on a chain of its own.
    const QFuture<int> fromChain
        = chain(readyFuture(5))
              .then([](int value) { return chain(readyFuture(value)).then([](int v) { return v * 2; }); })
              .unwrap();
    const AnswerOnce<int> dropped;
    const QFuture<int> canceledInner = chain(readyFuture(1)).then([dropped](int) { return dropped.future(); }).unwrap();
    std::thread([inner, dropped] {
        inner.answer(41);
        dropped.cancel();
    }).join();
    ASSERT_TRUE(finishes(followed));
    EXPECT_EQ(followed.result(), 42);
    ASSERT_TRUE(finishes(fromChain));
    EXPECT_EQ(fromChain.result(), 10);
    ASSERT_TRUE(finishes(canceledInner));
    EXPECT_TRUE(canceledInner.isCanceled());
}

TEST(Chain, WhenAllWaitsForEveryFutureCanceledOrNot)
{
    EXPECT_TRUE(whenAll(QList<QFuture<void>>{}).future().isFinished());

    QList<AnswerOnce<void>> answers(3);
    QList<QFuture<void>> futures;
    for (const AnswerOnce<void>& answer : answers)
        futures.append(answer.future());
    int finishedWhenCalled = -1;
    const QFuture<void> all = chain(whenAll(futures).future()).then([&](const QList<QFuture<void>>& done) {
        finishedWhenCalled = 0;
        for (const QFuture<void>& future : done)
            finishedWhenCalled += future.isFinished() ? 1 : 0;
    });
    std::thread([answers] {
        answers[0].answer();
        answers[2].cancel();
    }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(all.isFinished());
    std::thread([answers] { answers[1].answer(); }).join();
    ASSERT_TRUE(finishes(all));
    EXPECT_EQ(finishedWhenCalled, 3);
}

TEST(Chain, AStepWhoseContextIsDestroyedFirstNeverRunsAndItsFutureIsCanceled)
{
    auto* context = new QObject;
    const AnswerOnce<int> answer;
    bool ran = false;
    const QFuture<int> end = chain(answer.future()).then(context, [&](int value) {
        ran = true;
        return value;
    });
    delete context;
    answer.answer(1);
    ASSERT_TRUE(finishes(end));
    EXPECT_TRUE(end.isCanceled());
    EXPECT_FALSE(ran);
}
