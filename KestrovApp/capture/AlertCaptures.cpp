#include "AlertCaptures.h"

#include "CapturePages.h"
#include "CaptureStage.h"
#include "screens/alerts/ODAlertDetailSheet.h"
#include "screens/alerts/ODAlertsScreen.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrov {

namespace {

// The alert detail sheet over a lab with a brute-force burst on gpu-lab-a: the critical SSH alert with five other
// alerts of its server or run and lab events of its server, of which the six newest show.
ODStageContext alertLab()
{
    const QDateTime now = CaptureStage::moment();
    const auto alert = [&now](const QString& key, AlertSeverity severity, const QString& title, const QString& message,
                              std::optional<QString> server, std::optional<QString> run, int minutesAgo) {
        return KestrovAlert{
            QUuid::createUuidV5(QUuid(), key), severity, title, message, std::move(server), std::move(run),
            now.addSecs(-60 * minutesAgo)};
    };
    const auto event = [&now](const QString& id, AlertSeverity severity, const QString& category, const QString& title,
                              const QString& message, int minutesAgo) {
        LabEvent e;
        e.id = id;
        e.timestamp = now.addSecs(-60 * minutesAgo);
        e.severity = severity;
        e.category = category;
        e.title = title;
        e.message = message;
        e.serverName = QStringLiteral("gpu-lab-a");
        return e;
    };
    const QString a = QStringLiteral("gpu-lab-a");
    ODStageContext context;
    context.snapshot.timestamp = now;
    context.snapshot.alerts = {
        alert(QStringLiteral("ssh"), AlertSeverity::critical, QStringLiteral("SSH brute-force attempt"),
              QStringLiteral("212 failed password logins for root and admin from 203.0.113.77 in the last 10 minutes; "
                             "the source is still trying."),
              a, QStringLiteral("llama-3-8b-finetune"), 2),
        alert(QStringLiteral("temp"), AlertSeverity::warning, QStringLiteral("GPU temperature high"),
              QStringLiteral("GPU 3 is at 87 C."), a, std::nullopt, 6),
        alert(QStringLiteral("vram"), AlertSeverity::warning, QStringLiteral("VRAM pressure"),
              QStringLiteral("GPU 0 is using 96 percent of VRAM."), a, QStringLiteral("llama-3-8b-finetune"), 11),
        alert(QStringLiteral("stall"), AlertSeverity::critical, QStringLiteral("Run stalled"),
              QStringLiteral("No new step for 14 minutes; GPU utilisation fell to 3 percent."),
              QStringLiteral("gpu-lab-b"), QStringLiteral("llama-3-8b-finetune"), 25),
        alert(QStringLiteral("zombie"), AlertSeverity::info, QStringLiteral("Zombie processes"),
              QStringLiteral("3 zombie processes: nerith pid 4412, nerith pid 4413, nerith pid 4420"), a, std::nullopt,
              90),
        alert(QStringLiteral("other"), AlertSeverity::info, QStringLiteral("Disk space low"),
              QStringLiteral("/scratch is 91 percent full."), QStringLiteral("gpu-lab-b"), std::nullopt, 30),
    };
    context.snapshot.labEvents = {
        event(QStringLiteral("ssh-burst-1"), AlertSeverity::critical, QStringLiteral("ssh"),
              QStringLiteral("Failed logins from 203.0.113.77"),
              QStringLiteral("60 failures in one minute against root, admin, ubuntu and test; fail2ban is not running "
                             "on this host, so nothing throttles the source."),
              3),
        event(QStringLiteral("proc-gone"), AlertSeverity::warning, QStringLiteral("process"),
              QStringLiteral("Process vanished"),
              QStringLiteral("python train.py (pid 8812) ended without a log line."), 8),
        event(QStringLiteral("login"), AlertSeverity::info, QStringLiteral("login"), QStringLiteral("New sign-in"),
              QStringLiteral("nerith signed in from 10.20.0.14."), 40),
        event(QStringLiteral("old"), AlertSeverity::info, QStringLiteral("login"), QStringLiteral("New sign-in"),
              QStringLiteral("aster signed in from 10.20.0.19."), 300),
    };
    return context;
}

} // namespace

QList<ScreenCapture> alertCaptures()
{
    // The sheet of the alert with `key` over the stage's window, opened at its own size and unrolled.
    const auto sheet = [](CaptureStage& stage, const ODStageContext& context, const KestrovAlert& shown) {
        stage.window().show();
        static QPointer<ODAlertDetailSheet> open;
        delete open;
        open = new ODAlertDetailSheet(
            stage.preferences(), [](AppSection) {}, &stage.window());
        open->setInput(shown, context.snapshot, CaptureStage::moment());
        open->show();
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return unrolled(open);
    };
    return {
        {QStringLiteral("sheet-alert"),
         [sheet](CaptureStage& stage) {
             const ODStageContext context = alertLab();
             return sheet(stage, context, context.snapshot.alerts.first());
         }},
        {QStringLiteral("sheet-alert-plain"),
         [sheet](CaptureStage& stage) {
             ODStageContext context = alertLab();
             const KestrovAlert plain{
                 QUuid::createUuidV5(QUuid(), QStringLiteral("plain")),
                 AlertSeverity::info,
                 QStringLiteral("Scheduled maintenance window announced for the shared GPU "
                                "nodes of the lab, with every queued job held back until the "
                                "firmware update of all cards has finished and been verified by the vendor's field "
                                "engineers on site"),
                 QStringLiteral("Nothing to do yet: the window opens on Saturday at 06:00."),
                 std::nullopt,
                 std::nullopt,
                 CaptureStage::moment().addSecs(-45)};
             context.snapshot.alerts.append(plain);
             return sheet(stage, context, plain);
         }},
        {QStringLiteral("screen-alerts-empty"),
         [](CaptureStage& stage) {
             auto* screen = new ODAlertsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             screen->setClock([] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, {});
         }},
        // Every severity, a title too long for two lines, a long message, an empty server name and no server.
        {QStringLiteral("screen-alerts-busy"),
         [](CaptureStage& stage) {
             ODStageContext context = alertLab();
             KestrovAlert& wordy = context.snapshot.alerts[4];
             wordy.title = QStringLiteral("Zombie processes left behind by a notebook kernel that was killed while its "
                                          "data loader workers were still forking, on the shared node of the lab, "
                                          "where they hold their slots in the process table until the parent is "
                                          "reaped or the node restarts, which nobody has planned");
             wordy.serverName = QString();
             context.snapshot.alerts[5].serverName.reset();
             context.snapshot.alerts[5].message
                 = QStringLiteral("/scratch is 91 percent full. The largest folders are the checkpoints of three "
                                  "finished runs and a copy of the ImageNet training shards that nobody has read "
                                  "for a month; clearing them frees about 2.1 TB.");
             auto* screen = new ODAlertsScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             screen->setClock([] { return CaptureStage::moment(); });
             return onOwnBackdrop(stage, screen, context);
         }},
    };
}

} // namespace kestrov
