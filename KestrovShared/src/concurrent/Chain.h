#pragma once

#include "concurrent/AnswerOnce.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kestrov {

// Continuing a future, race-free.
//
// The rule for every asynchronous chain of the program: a continuation is never attached to a future
// that another thread may be finishing at that moment. Qt 6.4's QFuture::then() breaks it by design:
// attached while another thread is inside the future's reportFinished, after the state became
// Finished but before the finishing thread ran the continuations, it runs the new continuation at
// once and stores the moved-from function back, and the finishing thread then runs that a second
// time (a crash in QPromise::start). onCanceled(), unwrap() and QtFuture::whenAll() are built on
// then() and share the fault.
//
// So nothing here attaches a Qt continuation. A future already finished is read at once; any other
// is watched by a QFutureWatcher, whose hook into the future is taken under the future's own lock,
// and the step runs on the watcher's thread once the finish is delivered there. Every future a step
// returns is answered by our own promise. scripts/check-futures rejects QFuture's own then(),
// onCanceled(), onFailed(), unwrap() and QtFuture::whenAll/whenAny anywhere else.
//
//   chain(future).then(fn)                          fn on the chain thread: light work only
//   chain(future).then(QtFuture::Launch::Async, fn) fn on the global thread pool
//   chain(future).then(context, fn)                 fn on context's thread; never once context is gone
//   .onCanceled(fn) / .onCanceled(context, fn)      fn's value stands in for a canceled result
//   .unwrap()                                       a chain of QFuture<R> becomes a chain of R
//   whenAll(futures) / whenAll(a, b, ...)           finishes once every future has
//
// fn takes the value, or the QFuture<T> itself (then it also runs for a canceled future). A step whose
// future was canceled, or finished with no value, is skipped and its own future is canceled, up to
// the next onCanceled. A step on a context that is destroyed first is dropped and its future canceled.
// A step runs at once, on the calling thread, when its future has finished already and the step's
// thread is the caller's (or the step is a light one). So a step that ends an event loop or the
// program is attached only once that loop runs (from QTimer::singleShot(0, ...), say): a quit made
// before the loop starts is lost, and the loop then waits for ever.
template <typename T>
class Chain;

namespace ChainDetail {

// An object living on the chain thread, the home of the watchers of light steps.
QObject* chainContext();

// Whether the caller runs on the chain thread, where nothing may wait for a future.
bool onChainThread();

template <typename T>
struct AsFuture {
    using type = T;
};
template <typename T>
struct AsFuture<Chain<T>> {
    using type = QFuture<T>;
};

template <typename T>
struct FutureValue;
template <typename T>
struct FutureValue<QFuture<T>> {
    using type = T;
};

// Answers `answer` with what fn gives for `args`: a chain hands on its future.
template <typename R, typename Fn, typename... Args>
void answerWith(const AnswerOnce<R>& answer, Fn& fn, Args&&... args)
{
    if constexpr (std::is_void_v<R>) {
        std::invoke(fn, std::forward<Args>(args)...);
        answer.answer();
    } else {
        answer.answer(
            typename AsFuture<std::invoke_result_t<Fn&, Args...>>::type(std::invoke(fn, std::forward<Args>(args)...)));
    }
}

// Calls done() on context's thread once future has finished.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done)
{
    auto watch = [future, context, done = std::move(done)]() mutable {
        if (future.isFinished()) {
            done();
            return;
        }
        // A child of its context: gone with the context, and with it the step and its promise.
        auto* watcher = new QFutureWatcher<T>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)]() mutable {
            watcher->deleteLater();
            done();
        });
        watcher->setFuture(future);
    };
    if (QThread::currentThread() == context->thread())
        watch();
    else
        QMetaObject::invokeMethod(context, std::move(watch), Qt::QueuedConnection);
}

} // namespace ChainDetail

template <typename T>
class Chain {
public:
    explicit Chain(QFuture<T> future)
        : m_future(std::move(future))
    {
    }

    QFuture<T> future() const { return m_future; }
    operator QFuture<T>() const { return m_future; }

    template <typename Fn>
    auto then(Fn fn) const
    {
        return step(nullptr, QtFuture::Launch::Sync, std::move(fn));
    }

    template <typename Fn>
    auto then(QtFuture::Launch policy, Fn fn) const
    {
        return step(nullptr, policy, std::move(fn));
    }

    template <typename Fn>
    auto then(QObject* context, Fn fn) const
    {
        return step(context, QtFuture::Launch::Sync, std::move(fn));
    }

    template <typename Fn>
    Chain<T> onCanceled(Fn fn) const
    {
        return canceledStep(nullptr, std::move(fn));
    }

    template <typename Fn>
    Chain<T> onCanceled(QObject* context, Fn fn) const
    {
        return canceledStep(context, std::move(fn));
    }

    // A chain of futures becomes a chain of their values: canceled when either is.
    auto unwrap() const
    {
        using Inner = typename ChainDetail::FutureValue<T>::type;
        const AnswerOnce<Inner> answer;
        ChainDetail::whenFinished(m_future, ChainDetail::chainContext(), [outer = m_future, answer] {
            if (outer.isCanceled() || outer.resultCount() == 0) {
                answer.cancel();
                return;
            }
            const QFuture<Inner> inner = outer.result();
            ChainDetail::whenFinished(inner, ChainDetail::chainContext(), [inner, answer] {
                if (inner.isCanceled())
                    answer.cancel();
                else if constexpr (std::is_void_v<Inner>)
                    answer.answer();
                else if (inner.resultCount() == 0)
                    answer.cancel();
                else
                    answer.answer(inner.result());
            });
        });
        return Chain<Inner>(answer.future());
    }

private:
    static bool hasValue(const QFuture<T>& future)
    {
        if (future.isCanceled())
            return false;
        if constexpr (std::is_void_v<T>)
            return true;
        else
            return future.resultCount() > 0;
    }

    template <typename Fn>
    static auto resultOf()
    {
        if constexpr (std::is_invocable_v<Fn&, QFuture<T>>)
            return std::type_identity<std::invoke_result_t<Fn&, QFuture<T>>>{};
        else if constexpr (std::is_void_v<T>)
            return std::type_identity<std::invoke_result_t<Fn&>>{};
        else
            return std::type_identity<std::invoke_result_t<Fn&, T>>{};
    }

    template <typename Fn>
    auto step(QObject* context, QtFuture::Launch policy, Fn fn) const
    {
        using Raw = typename decltype(resultOf<Fn>())::type;
        using R = typename ChainDetail::AsFuture<Raw>::type;
        const AnswerOnce<R> answer;
        auto run = [future = m_future, answer, fn = std::move(fn)]() mutable {
            if constexpr (std::is_invocable_v<Fn&, QFuture<T>>) {
                ChainDetail::answerWith(answer, fn, future);
            } else if (!hasValue(future)) {
                answer.cancel();
            } else if constexpr (std::is_void_v<T>) {
                ChainDetail::answerWith(answer, fn);
            } else {
                ChainDetail::answerWith(answer, fn, future.result());
            }
        };
        const bool inPool = policy == QtFuture::Launch::Async;
        if (inPool) {
            ChainDetail::whenFinished(m_future, ChainDetail::chainContext(), [run = std::move(run)]() mutable {
                QThreadPool::globalInstance()->start(std::move(run));
            });
        } else if (!context && m_future.isFinished()) {
            run();
        } else {
            ChainDetail::whenFinished(m_future, context ? context : ChainDetail::chainContext(), std::move(run));
        }
        return Chain<R>(answer.future());
    }

    template <typename Fn>
    Chain<T> canceledStep(QObject* context, Fn fn) const
    {
        const AnswerOnce<T> answer;
        auto run = [future = m_future, answer, fn = std::move(fn)]() mutable {
            if (!hasValue(future))
                ChainDetail::answerWith(answer, fn);
            else if constexpr (std::is_void_v<T>)
                answer.answer();
            else
                answer.answer(future.result());
        };
        if (!context && m_future.isFinished())
            run();
        else
            ChainDetail::whenFinished(m_future, context ? context : ChainDetail::chainContext(), std::move(run));
        return Chain<T>(answer.future());
    }

    QFuture<T> m_future;
};

template <typename T>
Chain<T> chain(QFuture<T> future)
{
    return Chain<T>(std::move(future));
}

// Finishes with the futures themselves once every one of them has finished, canceled or not.
template <typename T>
Chain<QList<QFuture<T>>> whenAll(const QList<QFuture<T>>& futures)
{
    const AnswerOnce<QList<QFuture<T>>> answer;
    if (futures.isEmpty()) {
        answer.answer(futures);
        return Chain<QList<QFuture<T>>>(answer.future());
    }
    const auto left = std::make_shared<std::atomic<qsizetype>>(futures.size());
    for (const QFuture<T>& future : futures) {
        ChainDetail::whenFinished(future, ChainDetail::chainContext(), [futures, left, answer] {
            if (left->fetch_sub(1) == 1)
                answer.answer(futures);
        });
    }
    return Chain<QList<QFuture<T>>>(answer.future());
}

// Finishes once every one of futures of different kinds has; read each of them afterwards.
template <typename First, typename Second, typename... Rest>
Chain<void> whenAll(const QFuture<First>& first, const QFuture<Second>& second, const QFuture<Rest>&... rest)
{
    return whenAll(QList<QFuture<void>>{QFuture<void>(first), QFuture<void>(second), QFuture<void>(rest)...})
        .then([](const QList<QFuture<void>>&) {});
}

} // namespace kestrov
