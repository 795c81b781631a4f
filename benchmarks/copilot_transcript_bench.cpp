// Prints what appending an answer to the copilot's transcript costs (offscreen), an answer of prose and two
// code blocks, laid out and scrolled to its end:
//   transcript_append_ms: milliseconds per answer appended to a transcript of 200 messages;
//   bare_append_ms: milliseconds per answer appended to an empty transcript;
//   append_ratio: the first over the second (goal under 2: a long conversation does not slow an answer down).

#include "concurrent/ReadyFuture.h"
#include "copilot/ODChatEngine.h"
#include "screens/copilot/ODChatTranscript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QScrollBar>

#include <cstdio>

using namespace kestrov;

namespace {

const QString answer = QStringLiteral(
    "GPU 1 is hot while nearly idle, so the heat is not coming from work. Likely: a fan or airflow problem.\n\n"
    "```bash\nnvidia-smi -i 1 --query-gpu=fan.speed,clocks.sm --format=csv\n```\n"
    "If a stray process holds it:\n```\nsudo kill -9 4102\n```\nThen watch the temperature for a minute.");

class InstantRunner : public ODChatRunner {
public:
    QFuture<ODChatOutcome> run(const QString&, ODChatModel, RegisterChild, ReleaseChild) override
    {
        return readyFuture(ODChatOutcome::ok({answer, 0.01, 900}));
    }
};

void ask(ODChatEngine& engine, ODChatTranscript& transcript)
{
    engine.send(QStringLiteral("Why is GPU 1 hot?"), AppSection::hardware, {}, ODChatModel::sonnet, std::nullopt,
                QStringLiteral("user"), QStringLiteral("live"));
    while (engine.isThinking())
        QApplication::processEvents();
    QApplication::processEvents();
    transcript.widget()->layout()->activate();
    transcript.verticalScrollBar()->setValue(transcript.verticalScrollBar()->maximum());
}

// Milliseconds per question and answer, each appended after `before` messages.
double appendMs(qsizetype before, int rounds)
{
    ODChatEngine engine(std::make_shared<InstantRunner>(), systemClock());
    ODChatTranscript transcript(engine, {});
    transcript.resize(400, 700);
    transcript.show();
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        engine.reset();
        QApplication::processEvents();
        while (engine.messages().size() < before)
            ask(engine, transcript);
        QElapsedTimer timer;
        timer.start();
        ask(engine, transcript);
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    return total / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appendMs(0, 3); // warm up: fonts, first-use statics
    const double bare = appendMs(0, 20);
    const double full = appendMs(200, 5);
    std::printf("transcript_append_ms: %.3f\n", full);
    std::printf("bare_append_ms: %.3f\n", bare);
    std::printf("append_ratio: %.2f\n", full / bare);
    return 0;
}
