// Goes down with a chain step still waiting and prints what became of it: "ran <value>" or "canceled". The step
// waits on work that a thread of its own answers, or never answers, as that thread stops; a task of the thread pool
// blocks on the step's future meanwhile, and the application waits for the pool as it goes down, so a step that is
// never finished holds the program for ever. The threads stop in the order they were made, which the argument
// sets: "chain-first" makes the chain thread before the work's thread, "work-first" after it, and "unanswered" as
// "work-first" with work that nobody ever answers, "late" makes the step only as the work's thread stops, after the
// chain thread did.
#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/EventLoopThread.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThreadPool>

#include <atomic>

namespace {

enum class Outcome { waiting, ran, canceled };

} // namespace

int main(int argc, char** argv)
{
    using namespace kestrov;
    std::atomic<Outcome> outcome{Outcome::waiting};
    std::atomic<int> value{0};
    {
        QCoreApplication app(argc, argv);
        const QString order = app.arguments().value(1);
        if (!QStringList{"chain-first", "work-first", "unanswered", "late"}.contains(order)) {
            QTextStream(stderr) << "usage: " << app.arguments().value(0) << " chain-first|work-first|unanswered|late\n";
            return 2;
        }
        const AnswerOnce<int> work;
        // A task of the pool blocks on the step, as a blocking helper would.
        const auto blockOn = [&outcome, &value](QFuture<int> step) {
            QThreadPool::globalInstance()->start([step, &outcome, &value]() mutable {
                step.waitForFinished();
                if (!step.isCanceled() && step.resultCount() > 0)
                    value = step.result();
                outcome = step.isCanceled() ? Outcome::canceled : Outcome::ran;
            });
        };
        if (order == QStringLiteral("chain-first") || order == QStringLiteral("late"))
            ChainDetail::chainContext();
        // Never destroyed, as every such thread of the program; held from a static so that it is not taken for lost.
        [[maybe_unused]] static EventLoopThread* const workThread
            = new EventLoopThread(QStringLiteral("probe-work"), [work, order, blockOn] {
                  if (order == QStringLiteral("late"))
                      blockOn(chain(work.future()).then([](int answered) { return answered * 6; }));
                  else if (order != QStringLiteral("unanswered"))
                      work.answer(7);
              });
        ChainDetail::chainContext();
        if (order != QStringLiteral("late"))
            blockOn(chain(work.future()).then([](int answered) { return answered * 6; }));
    }
    QTextStream out(stdout);
    switch (outcome.load()) {
    case Outcome::waiting:
        out << "waiting\n";
        return 1;
    case Outcome::ran:
        out << "ran " << value.load() << '\n';
        return 0;
    case Outcome::canceled:
        out << "canceled\n";
        return 0;
    }
    return 1;
}
