#include "ProcessCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "screens/hardware/ODGPUDetailSheet.h"
#include "screens/processes/ODProcessDetailSheet.h"
#include "screens/processes/ODProcessesScreen.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"

#include <QPromise>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kestrov {

namespace {

// The processes table with more rows than a page, owners and names of every length, and each state of the kill
// column: in flight, sent, rejected, refused with its reason, and no configured server. Requests are answered here,
// never sent to the demo lab.
ODStageContext busyProcessTable()
{
    const QStringList owners{QStringLiteral("nerith"), QStringLiteral("kolbe"), QStringLiteral("root"),
                             QStringLiteral("maximiliana.vandenberghe-oyelaran")};
    const QList<ProcessKind> kinds = allCases<ProcessKind>();
    ODStageContext context;
    context.snapshot.timestamp = CaptureStage::moment();
    for (int i = 0; i < 27; ++i) {
        ProcessStat p;
        p.serverName = i == 6 ? QStringLiteral("gpu-lab-retired") : QStringLiteral("gpu-lab-a");
        p.pid = 41000 + i * 37;
        p.parentPID = 1;
        p.owner = owners[i % owners.size()];
        p.state = QStringLiteral("R");
        p.kind = kinds[i % kinds.size()];
        p.cpuPercent = i == 0 ? 1250 : 97.0 - i * 3.6;
        p.memoryPercent = i * 1.7;
        p.residentMemoryKB = 1048576 + i * 4096;
        if (i % 3 == 0)
            p.gpuMemoryMB = 2048.0 * (i + 1);
        p.elapsed = i % 2 == 0 ? QStringLiteral("3-04:12:09") : QStringLiteral("12:09");
        p.executable = i == 3 ? QStringLiteral("torch-distributed-elastic-agent-launcher") : QStringLiteral("python3");
        p.command = i == 3
            ? QStringLiteral("   /opt/conda/envs/llm/bin/python -m torch.distributed.run --nproc_per_node 8 "
                             "train.py --config configs/llama-70b-long-context.yaml --resume")
            : QStringLiteral("python3 train.py --epochs 40 --lr 3e-4");
        p.capturedAt = CaptureStage::moment();
        context.snapshot.processes.append(p);
    }
    return context;
}

} // namespace

// The sheets' sparse and long states: a GPU with a long model name, none of the optional readings, one sample of
// history and no process holding GPU memory; a process with a long command whose request is in flight, and one
// whose request was refused.
QList<ScreenCapture> sheetStateCaptures()
{
    QList<ScreenCapture> captures;
    captures.append({QStringLiteral("sheet-gpu-sparse"), [](CaptureStage& stage) {
                         ServerSummary server;
                         server.name = QStringLiteral("gpu-lab-with-a-rather-long-host-name.cs.example.edu");
                         GPUStat gpu;
                         gpu.index = 7;
                         gpu.name = QStringLiteral(
                             "NVIDIA H100 80GB HBM3 Engineering Sample Rev B, PCIe, passive cooling, firmware "
                             "96.00.5E.00.01, lab asset KST-0042-EXPERIMENTAL");
                         gpu.utilizationPercent = 3;
                         gpu.memoryTotalMB = 81559;
                         gpu.temperatureC = 34;
                         gpu.powerDrawW = 61;
                         server.gpus = {gpu};
                         AppSnapshot only;
                         only.servers = {server};
                         auto* sheet = new ODGPUDetailSheet(stage.preferences(), &stage.window());
                         sheet->setInput({server, gpu, busyProcessTable().snapshot.processes, {only}, {server}});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    // A steady GPU: utilisation between 40 and 45 keeps to the middle of its fixed scale, while temperature between
    // 60 and 62 fills its chart; below, every holder of GPU memory on the server, largest first.
    captures.append({QStringLiteral("sheet-gpu-holders"), [](CaptureStage& stage) {
                         ServerSummary server;
                         server.name = QStringLiteral("gpu-lab-a");
                         GPUStat gpu;
                         gpu.name = QStringLiteral("NVIDIA A100-SXM4-80GB");
                         gpu.memoryTotalMB = 81559;
                         gpu.powerLimitW = 700;
                         QList<AppSnapshot> history;
                         for (int i = 0; i < 24; ++i) {
                             gpu.utilizationPercent = 40 + i % 6;
                             gpu.temperatureC = 60 + i % 3;
                             gpu.powerDrawW = 300 + 10 * (i % 5);
                             gpu.memoryUsedMB = 61000;
                             server.gpus = {gpu};
                             history.append(AppSnapshot{});
                             history.last().servers = {server};
                         }
                         auto* sheet = new ODGPUDetailSheet(stage.preferences(), &stage.window());
                         sheet->setInput({server, gpu, busyProcessTable().snapshot.processes, history, {server}});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    const ProcessStat longest = busyProcessTable().snapshot.processes[3];
    captures.append({QStringLiteral("sheet-process-in-flight"), [longest](CaptureStage& stage) {
                         auto* sheet = new ODProcessDetailSheet(stage.preferences(), &stage.window());
                         RemoteProcessTerminationEligibility eligible;
                         eligible.isEligible = true;
                         eligible.message = QStringLiteral("You own this process.");
                         sheet->setInput({longest, eligible, true, std::nullopt, CaptureStage::moment()});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    captures.append({QStringLiteral("sheet-process-refused"), [longest](CaptureStage& stage) {
                         auto* sheet = new ODProcessDetailSheet(stage.preferences(), &stage.window());
                         RemoteProcessTerminationEligibility refused;
                         refused.rejectionReason = RemoteProcessTerminationFailureReason::notProcessOwner;
                         refused.message = QStringLiteral("Only the owner of this process or an administrator may "
                                                          "signal it.");
                         RemoteProcessTerminationResult result;
                         result.failureReason = RemoteProcessTerminationFailureReason::notProcessOwner;
                         result.serverName = longest.serverName;
                         result.pid = longest.pid;
                         result.message = refused.message;
                         ProcessStat process = longest;
                         process.gpuMemoryMB.reset();
                         sheet->setInput({process, refused, false, result, CaptureStage::moment()});
                         sheet->show();
                         return unrolled(sheet);
                     }});
    return captures;
}

QList<ScreenCapture> processCaptures()
{
    const auto page = [](CaptureStage& stage, const ODStageContext& context, bool withRequests) {
        static std::unique_ptr<ODBackground> backdrop;
        static QList<std::shared_ptr<QPromise<RemoteProcessTerminationResult>>> running;
        running.clear();
        // As wide as the main window's stage, as tall as the table.
        stage.window().shell()->navigate(AppSection::processes);
        const int width = stage.window().shell()->contentSwitch()->width();
        backdrop = std::make_unique<ODBackground>(stage.preferences());
        backdrop->setClock([] { return CaptureStage::moment(); });
        auto* column = new QVBoxLayout(backdrop.get());
        column->setContentsMargins(24, 24, 24, 24);
        const auto send = [](const ProcessStat& process, ODTerminationPath) {
            RemoteProcessTerminationResult result;
            result.status = process.pid % 2 == 0 ? RemoteProcessTerminationStatus::sent
                                                 : RemoteProcessTerminationStatus::rejected;
            running.append(std::make_shared<QPromise<RemoteProcessTerminationResult>>());
            running.last()->start();
            if (process.owner != u"kolbe") {
                running.last()->addResult(result);
                running.last()->finish();
            }
            return running.last()->future();
        };
        auto* screen = new ODProcessesScreen({stage.store(), stage.preferences(), [](AppSection) {}}, send);
        screen->setStageContext(context);
        if (withRequests) {
            for (const int row : {1, 3, 4})
                screen->performKill(context.snapshot.processes[row]);
        }
        column->addWidget(screen);
        backdrop->resize(width, std::max(stage.window().height(), column->totalHeightForWidth(width)));
        return static_cast<QWidget*>(backdrop.get());
    };
    return {
        {QStringLiteral("screen-processes-busy"),
         [page](CaptureStage& stage) { return page(stage, busyProcessTable(), true); }},
        {QStringLiteral("screen-processes-no-match"),
         [page](CaptureStage& stage) {
             QWidget* window = page(stage, busyProcessTable(), false);
             auto* shown = window->findChild<ODProcessesScreen*>();
             shown->setFilter(ProcessKind::notebook);
             ODStageContext withoutNotebooks = busyProcessTable();
             withoutNotebooks.snapshot.processes.removeIf(
                 [](const ProcessStat& p) { return p.kind == ProcessKind::notebook; });
             shown->setStageContext(withoutNotebooks);
             return window;
         }},
        {QStringLiteral("screen-processes-none"),
         [page](CaptureStage& stage) {
             ODStageContext empty;
             empty.snapshot.timestamp = CaptureStage::moment();
             return page(stage, empty, false);
         }},
    };
}

} // namespace kestrov
