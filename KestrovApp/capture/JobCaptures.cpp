#include "JobCaptures.h"

#include "CaptureStage.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODStepper.h"
#include "design/surfaces/ODBackground.h"
#include "screens/jobs/ODJobLogSheet.h"
#include "screens/jobs/ODJobSubmitWizard.h"
#include "screens/jobs/ODJobsScreen.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"

#include <QApplication>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

// The jobs screen alone on a backdrop as wide as the main window's stage, over the stage's store (the active server
// is gpu-lab-a of nerith) and a runner whose answers `answer` gives; `act` runs once the first fetch has landed.
QWidget* jobsPage(CaptureStage& stage, CaptureRunner::Answer answer, const std::function<void(ODJobsScreen&)>& act = {})
{
    static std::unique_ptr<ODBackground> backdrop;
    static std::shared_ptr<CaptureRunner> runner;
    backdrop.reset();
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    stage.window().shell()->navigate(AppSection::jobs);
    const int width = stage.window().shell()->contentSwitch()->width();
    backdrop = std::make_unique<ODBackground>(stage.preferences());
    backdrop->setClock([] { return CaptureStage::moment(); });
    auto* column = new QVBoxLayout(backdrop.get());
    column->setContentsMargins(24, 24, 24, 24);
    auto* screen = new ODJobsScreen({stage.store(), stage.preferences(), [](AppSection) {}, runner});
    column->addWidget(screen);
    backdrop->resize(width, stage.window().height());
    screen->refresh();
    QCoreApplication::processEvents();
    if (act) {
        act(*screen);
        QCoreApplication::processEvents();
    }
    backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
    return backdrop.get();
}

// Every state a row can show: the four job states, GPU counts from none to many, names and users longer than their
// columns, a job id of an array task, markup in a name, own rows with their buttons and one with its cancel under
// way, and the red line of a fetch that failed after the rows came.
QList<SlurmJob> busyQueue()
{
    QList<SlurmJob> jobs = CaptureRunner::demoQueue();
    const auto add = [&jobs](const char* id, const char* user, SlurmJobState state, qint64 gpus, const char* name,
                             const char* elapsed, const char* left) {
        jobs.append({QString::fromLatin1(id), QString::fromLatin1(user), QString::fromUtf8(name), state, gpus,
                     QStringLiteral("kestrov-node"), QString::fromLatin1(elapsed), QString::fromLatin1(left),
                     QStringLiteral("gpu")});
    };
    add("4822", "nerith", SlurmJobState::completing, 1, "checkpoint-convert", "12:01", "0:00");
    add("4823", "maximiliana.vandenberghe-oyelaran", SlurmJobState::running, 1,
        "ablation-study-of-rotary-position-embeddings-with-very-long-context-windows-and-many-seeds", "1-02:03:04",
        "5-21:56:56");
    add("4824_17", "root", SlurmJobState::other, 0, "node-health-check", "0:03", "UNLIMITED");
    add("4825", "nerith", SlurmJobState::pending, 2, "<b>bold</b> & <i>tagged</i> name", "0:00", "10:00:00");
    add("4826", "Nerith", SlurmJobState::pending, 1, "someone-elses-job-with-a-similar-user", "0:00", "1:00:00");
    return jobs;
}

// The log sheet of one of the pictures' own jobs over the main window, its commands answered by `answer`.
QWidget* logSheet(CaptureStage& stage, CaptureRunner::Answer answer)
{
    static QPointer<ODJobLogSheet> sheet;
    static std::shared_ptr<CaptureRunner> runner;
    delete sheet;
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    const SlurmJob job = CaptureRunner::demoQueue().first();
    sheet = new ODJobLogSheet(stage.preferences(), SlurmClient(runner), job,
                              stage.store().activeServer().value_or(ServerConfig{}), &stage.window());
    sheet->show();
    // The pictures' main window is drawn without being shown; the sheet over it must not wait for it to show.
    sheet->log().setPaused(false);
    sheet->start();
    QCoreApplication::processEvents();
    return sheet;
}

// The submit wizard over the main window for the pictures' active server at the stage's moment, sbatch answered by
// `answer`; `fill` works the form.
QWidget*
submitWizard(CaptureStage& stage, CaptureRunner::Answer answer, const std::function<void(ODJobSubmitWizard&)>& fill)
{
    static QPointer<ODJobSubmitWizard> wizard;
    static std::shared_ptr<CaptureRunner> runner;
    delete wizard;
    runner = std::make_shared<CaptureRunner>(std::move(answer));
    wizard = new ODJobSubmitWizard(
        stage.preferences(), SlurmClient(runner), stage.store().activeServer(), stage.store().monitorUsername(),
        [](const QString&) {}, [] { return CaptureStage::moment(); }, &stage.window());
    wizard->show();
    fill(*wizard);
    QCoreApplication::processEvents();
    return wizard;
}

CommandOutput stdoutAt(const QString& path)
{
    return QStringLiteral("JobId=4812 JobName=llama-finetune-lr3e-4\n   StdOut=") + path + u'\n';
}

} // namespace

QList<ScreenCapture> jobCaptures()
{
    return {
        {QStringLiteral("sheet-job-log"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString& command, const std::optional<QString>&) {
                 if (command.startsWith(QStringLiteral("scontrol ")))
                     return readyFuture(stdoutAt(QStringLiteral("/home/nerith/llama-finetune-lr3e-4-4812.out")));
                 QString lines;
                 for (int i = 1; i <= 200; ++i)
                     lines += QStringLiteral("[2026-03-02 14:%1] step %2/20000 loss=%3 lr=3.0e-04 grad_norm=0.8%4 "
                                             "tokens/s=48213 mem=71.2GiB <eval every 500 steps>\n")
                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                  .arg(i * 50)
                                  .arg(2.5 - i * 0.005, 0, 'f', 4)
                                  .arg(i % 10);
                 return readyFuture(CommandOutput(lines));
             });
         }},
        {QStringLiteral("sheet-job-log-none"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(stdoutAt(QStringLiteral("/dev/null")));
             });
         }},
        {QStringLiteral("sheet-job-log-error"),
         [](CaptureStage& stage) {
             return logSheet(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(
                     SSHError::nonZeroExit(1, QStringLiteral("slurm_load_jobs error: Invalid job id specified"))))));
             });
         }},
        {QStringLiteral("sheet-job-submit"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
                         1,
                         QStringLiteral("sbatch: error: Batch job submission failed: Requested node configuration "
                                        "is not available\nsbatch: error: gres/gpu: 4 requested, 2 free on "
                                        "partition gpu (another long line to wrap)\n"))))));
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.commandField()->setText(QStringLiteral(
                         "python train.py --epochs 10 --config configs/llama-7b-lora.yaml --output-dir ~/runs/lora"));
                     wizard.gpusStepper()->setValue(4);
                     wizard.hoursStepper()->setValue(24);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("sheet-job-submit-script"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     // Never answered: the sheet shows its submission under way.
                     static QList<std::shared_ptr<QPromise<CommandOutput>>> underWay;
                     underWay.append(std::make_shared<QPromise<CommandOutput>>());
                     underWay.last()->start();
                     return underWay.last()->future();
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.modeSegments()->segments()[1]->click();
                     wizard.nameField()->setText(QStringLiteral("sweep lr 3e-4 <seed 7>"));
                     wizard.scriptField()->setText(QStringLiteral("~/jobs/sweeps/lr-sweep-with-a-rather-long-name.sh"));
                     wizard.directoryField()->setText(QStringLiteral("~/projects/llama-finetune"));
                     wizard.hoursStepper()->setValue(168);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("sheet-job-submitted"),
         [](CaptureStage& stage) {
             return submitWizard(
                 stage,
                 [](const QString&, const std::optional<QString>&) {
                     return readyFuture(CommandOutput(QStringLiteral("Submitted batch job 4827\n")));
                 },
                 [](ODJobSubmitWizard& wizard) {
                     wizard.nameField()->setText(
                         QStringLiteral("llama-finetune-lr3e-4-rotary-ablation-with-a-name-longer-than-its-cell"));
                     wizard.commandField()->setText(QStringLiteral("python train.py"));
                     wizard.gpusStepper()->setValue(2);
                     wizard.submit();
                 });
         }},
        {QStringLiteral("screen-jobs-busy"),
         [](CaptureStage& stage) {
             auto fetches = std::make_shared<int>(0);
             return jobsPage(
                 stage,
                 [fetches](const QString& command, const std::optional<QString>& input) -> QFuture<CommandOutput> {
                     static QList<std::shared_ptr<QPromise<CommandOutput>>> underWay;
                     if (command.startsWith(QStringLiteral("scancel "))) {
                         // Never answered: the row shows its cancel under way.
                         underWay.append(std::make_shared<QPromise<CommandOutput>>());
                         underWay.last()->start();
                         return underWay.last()->future();
                     }
                     if (++*fetches == 1)
                         return readyFuture(CommandOutput(CaptureRunner::queueOutput(input, busyQueue())));
                     return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(SSHError::nonZeroExit(
                         1,
                         QStringLiteral("squeue: error: slurm_load_jobs error: Unable to contact slurm "
                                        "controller (connect failure)"))))));
                 },
                 [](ODJobsScreen& screen) {
                     screen.cancelJob(busyQueue()[2]);
                     screen.refresh();
                 });
         }},
        {QStringLiteral("screen-jobs-empty"),
         [](CaptureStage& stage) {
             return jobsPage(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(QString()));
             });
         }},
        {QStringLiteral("screen-jobs-error"),
         [](CaptureStage& stage) {
             return jobsPage(stage, [](const QString&, const std::optional<QString>&) {
                 return readyFuture(CommandOutput(std::unexpected(RunnerError::ssh(
                     SSHError::nonZeroExit(255,
                                           QStringLiteral("ssh: connect to host 192.0.2.42 port 22: Connection "
                                                          "timed out"))))));
             });
         }},
    };
}

} // namespace kestrov
