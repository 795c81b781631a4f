#include "CopilotCaptures.h"

#include "CaptureChatRunner.h"
#include "CaptureStage.h"
#include "copilot/ODChatEngine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "sample/SampleData.h"
#include "screens/copilot/ODChatPanel.h"
#include "screens/copilot/ODChatTranscript.h"
#include "shell/ODShellView.h"
#include "shell/ODSidebar.h"
#include "shell/sidebar/ODChatSidebarButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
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
        resize(ODChatPanel::panelWidth, 1080);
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

QWidget* answeredWindow(CaptureStage& stage, const ODChatOutcome& outcome, const QString& question)
{
    ODShellView& shell = *stage.window().shell();
    shell.navigate(AppSection::hardware);
    shell.setCopilotOpen(true);
    stage.chatRunner().next = outcome;
    shell.copilotPanel()->submit(question);
    settle(shell.copilot());
    return &stage.window();
}

// The sidebar button in each of its states, side by side with what it says.
QWidget* badgesPage()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette canvas = page->palette();
    canvas.setColor(QPalette::Window, ODColor::canvas);
    page->setPalette(canvas);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    using State = ODChatSidebarButton::State;
    const std::pair<const char*, State> states[] = {
        {"closed", State{}},
        {"open", State{true, false, false, false}},
        {"thinking, panel closed", State{false, true, false, false}},
        {"answer ready", State{false, false, true, false}},
        {"answer failed", State{false, false, true, true}},
        {"thinking over an unread answer", State{false, true, true, true}},
    };
    for (const auto& [name, state] : states) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* button = new ODChatSidebarButton;
        button->setState(state, AppSection::connectionMap);
        row->addWidget(button);
        auto* label = new QLabel(QString::fromUtf8(name) + u"  —  "_s + button->toolTip());
        label->setTextFormat(Qt::PlainText);
        label->setFont(ODFont::mono(10));
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, ODColor::textSecondary);
        label->setPalette(text);
        row->addWidget(label, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
    page->resize(520, 300);
    return page;
}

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
        {u"window-copilot-answer"_s,
         [](CaptureStage& stage) {
             return answeredWindow(stage, ODChatOutcome::ok({destructiveAnswer, 0.0123, 980}),
                                   u"Why is GPU 1 hot while it is nearly idle?"_s);
         }},
        {u"window-copilot-failed"_s,
         [](CaptureStage& stage) {
             return answeredWindow(stage, ODChatOutcome::failed(1, u"API Error: 429 Too Many Requests"_s),
                                   u"Is anything thermally throttling?"_s);
         }},
        {u"sidebar-copilot-badges"_s, [](CaptureStage&) { return badgesPage(); }},
    };
}

} // namespace kestrov
