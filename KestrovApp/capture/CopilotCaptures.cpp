#include "CopilotCaptures.h"

#include "CaptureChatRunner.h"
#include "CaptureStage.h"
#include "copilot/ODChatEngine.h"
#include "design/tokens/ODColor.h"
#include "sample/SampleData.h"
#include "screens/copilot/ODChatTranscript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

const QString destructiveAnswer
    = u"GPU 1 on gpu-lab-a has sat at 84 C for ten minutes while its utilisation is only 12 %, so the heat is "
      u"not coming from work.\n\nLikely: a fan or airflow problem. Possible: a stuck process holding the clocks up.\n\n"
      u"Check the fan first:\n```bash\nnvidia-smi -i 1 --query-gpu=fan.speed,clocks.sm --format=csv\n```\n"
      u"If a stray process holds the GPU, this frees it — read it before you run it:\n```\nsudo kill -9 4102 && "
      u"rm -rf /tmp/sweep-cache\n```"_s;

// Lets the event loop deliver the engine's answer.
void settle(const ODChatEngine& engine)
{
    const QDeadlineTimer deadline(2000);
    while (engine.isThinking() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
}

// A page the size of the panel on the canvas, holding a transcript over its own engine.
class TranscriptPage : public QWidget {
public:
    TranscriptPage()
        : runner(std::make_shared<CaptureChatRunner>())
        , engine(new ODChatEngine(
              runner, [] { return CaptureStage::moment(); }, this))
    {
        resize(400, 1080);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        transcript = new ODChatTranscript(*engine, {});
        transcript->setPage(AppSection::hardware, ODChatModel::sonnet);
        column->addWidget(transcript);
    }

    void ask(const QString& question, std::optional<ODChatOutcome> outcome)
    {
        runner->next = std::move(outcome);
        ODStageContext context;
        context.snapshot = SampleData::snapshot(0, [] { return CaptureStage::moment(); });
        engine->send(question, AppSection::hardware, context, ODChatModel::sonnet, u"gpu-lab-a"_s, u"admin"_s,
                     u"demo"_s);
        settle(*engine);
    }

    std::shared_ptr<CaptureChatRunner> runner;
    ODChatEngine* engine;
    ODChatTranscript* transcript;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ODColor::canvas);
        painter.fillRect(rect(), ODColor::panel);
    }
};

} // namespace

QList<ScreenCapture> copilotCaptures()
{
    return {
        {u"copilot-transcript"_s,
         [](CaptureStage&) {
             auto* page = new TranscriptPage;
             page->engine->open(AppSection::hardware);
             page->ask(u"Why is GPU 1 hot while it is nearly idle?"_s,
                       ODChatOutcome::ok({destructiveAnswer, 0.0123, 980}));
             page->ask(u"And the stalled sweep?"_s, ODChatOutcome::failed(1, u"API Error: 429 Too Many Requests"_s));
             return static_cast<QWidget*>(page);
         }},
        {u"copilot-thinking"_s,
         [](CaptureStage&) {
             auto* page = new TranscriptPage;
             page->engine->open(AppSection::hardware);
             page->ask(u"What is eating the CPU on gpu-lab-a?"_s, std::nullopt);
             return static_cast<QWidget*>(page);
         }},
    };
}

} // namespace kestrov
