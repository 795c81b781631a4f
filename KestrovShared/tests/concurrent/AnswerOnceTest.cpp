// The one-answer promise: the first answer finishes the future, whichever thread gives it, and the
// rest are dropped.
#include "concurrent/AnswerOnce.h"

#include <gtest/gtest.h>

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

using namespace kestrov;

TEST(AnswerOnce, FirstAnswerWinsAndLaterOnesAreDropped)
{
    const AnswerOnce<int> promise;
    const AnswerOnce<int> copy = promise;
    EXPECT_FALSE(promise.future().isFinished());
    EXPECT_TRUE(copy.answer(1));
    EXPECT_FALSE(promise.answer(2));
    EXPECT_TRUE(promise.isAnswered());
    ASSERT_TRUE(promise.future().isFinished());
    EXPECT_EQ(promise.future().resultCount(), 1);
    EXPECT_EQ(promise.future().result(), 1);
}

TEST(AnswerOnce, ThreadsRacingToAnswerGiveExactlyOneResult)
{
    for (int round = 0; round < 50; ++round) {
        const AnswerOnce<int> promise;
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { winners += promise.answer(i) ? 1 : 0; });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(winners.load(), 1);
        EXPECT_EQ(promise.future().resultCount(), 1);
    }
}

TEST(AnswerOnce, APromiseDroppedWithoutAnswerCancelsItsFuture)
{
    QFuture<int> future;
    {
        const AnswerOnce<int> promise;
        future = promise.future();
    }
    EXPECT_TRUE(future.isCanceled());
}

// A promise made with a fallback answers it when its last copy goes unanswered, on whichever thread drops that
// copy, and never when it was answered.
TEST(AnswerOnce, APromiseWithAFallbackDroppedWithoutAnswerGivesTheFallback)
{
    QFuture<QString> dropped;
    {
        const AnswerOnce<QString> promise(QStringLiteral("quitting"));
        const AnswerOnce<QString> copy = promise;
        dropped = promise.future();
        std::thread([copy] {}).join();
        EXPECT_FALSE(dropped.isFinished()) << "answered while a copy was left";
    }
    ASSERT_TRUE(dropped.isFinished());
    EXPECT_FALSE(dropped.isCanceled());
    ASSERT_EQ(dropped.resultCount(), 1);
    EXPECT_EQ(dropped.result(), QStringLiteral("quitting"));

    QFuture<QString> answered;
    {
        const AnswerOnce<QString> promise(QStringLiteral("quitting"));
        answered = promise.future();
        std::thread([promise] { promise.answer(QStringLiteral("done")); }).join();
    }
    ASSERT_EQ(answered.resultCount(), 1);
    EXPECT_EQ(answered.result(), QStringLiteral("done"));
}
