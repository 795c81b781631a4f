#include "ScreenCaptures.h"

#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "screens/dashboard/ODDashKPIDetailSheet.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "shell/ODContentSwitch.h"
#include "shell/ODShellView.h"
#include "stage/RedesignSections.h"

#include <QVBoxLayout>

#include <memory>

#include <QApplication>
#include <QPalette>

namespace kestrov {

namespace {

QList<ScreenCapture> sections()
{
    QList<ScreenCapture> captures;
    for (const AppSection section : RedesignSections::visible()) {
        captures.append({QStringLiteral("section-") + AppSections::key(section), [section](CaptureStage& stage) {
                             stage.window().shell()->navigate(section);
                             return &stage.window();
                         }});
    }
    return captures;
}

QList<ScreenCapture> windowStates()
{
    return {
        {QStringLiteral("window-first-run"), [](CaptureStage& stage) { return &stage.windowWithoutServers(); }},
        // Servers configured, none has reported yet: the dashboard's empty state, on a backdrop of its own since
        // the stage's store keeps handing the window its demo snapshot.
        {QStringLiteral("window-dashboard-no-summaries"),
         [](CaptureStage& stage) {
             static std::unique_ptr<ODBackground> page;
             page = std::make_unique<ODBackground>(stage.preferences());
             page->setClock([] { return CaptureStage::moment(); });
             page->resize(stage.window().size());
             auto* column = new QVBoxLayout(page.get());
             column->setContentsMargins(24, 24, 24, 24);
             auto* screen = new ODDashboardScreen({stage.store(), stage.preferences(), [](AppSection) {}});
             ODStageContext waiting;
             waiting.snapshot.timestamp = CaptureStage::moment();
             screen->setStageContext(waiting);
             column->addWidget(screen);
             return static_cast<QWidget*>(page.get());
         }},
        {QStringLiteral("window-copilot-open"),
         [](CaptureStage& stage) {
             stage.window().shell()->setCopilotOpen(true);
             return &stage.window();
         }},
    };
}

// A desktop whose own colours are light or dark: the interface keeps its own either way.
QPalette desktopPalette(bool dark)
{
    QPalette palette(dark ? QColor(45, 45, 45) : QColor(240, 240, 240), dark ? QColor(20, 20, 20) : Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, dark ? Qt::white : Qt::black);
    return palette;
}

// The sidebar with its counts and the chosen row, on both kinds of desktop, and with long names.
QList<ScreenCapture> sidebar()
{
    QList<ScreenCapture> captures;
    for (const bool dark : {false, true}) {
        const QString name
            = dark ? QStringLiteral("sidebar-badges-dark-desktop") : QStringLiteral("sidebar-badges-light-desktop");
        captures.append({name, [dark](CaptureStage& stage) {
                             QApplication::setPalette(desktopPalette(dark));
                             stage.window().shell()->navigate(AppSection::connectionMap);
                             return &stage.window();
                         }});
    }
    captures.append({QStringLiteral("sidebar-long-names"), [](CaptureStage& stage) {
                         MainWindow& window = stage.windowWithLongNames();
                         window.shell()->navigate(AppSection::alerts);
                         return &window;
                     }});
    return captures;
}

// Sheets: one entry each, built over the stage's store and window, as the sheets are added.
QList<ScreenCapture> sheets()
{
    QList<ScreenCapture> captures;
    for (const ODDashKPIKind kind : ODDashKPIKinds::all) {
        captures.append({QStringLiteral("sheet-kpi-") + ODDashKPIKinds::key(kind), [kind](CaptureStage& stage) {
                             stage.window().show();
                             auto* dashboard
                                 = qobject_cast<ODDashboardScreen*>(stage.window().shell()->contentSwitch()->screen());
                             dashboard->openKPI(kind);
                             dashboard->sheet()->backdrop()->setClock([] { return CaptureStage::moment(); });
                             return static_cast<QWidget*>(dashboard->sheet());
                         }});
    }
    return captures;
}

} // namespace

QList<ScreenCapture> screenCaptures()
{
    return sections() + windowStates() + sidebar() + sheets();
}

} // namespace kestrov
