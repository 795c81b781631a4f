#include "ScreenCaptures.h"

#include "CaptureStage.h"
#include "shell/ODShellView.h"
#include "stage/RedesignSections.h"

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
        {QStringLiteral("window-copilot-open"),
         [](CaptureStage& stage) {
             stage.window().shell()->setCopilotOpen(true);
             return &stage.window();
         }},
    };
}

// Sheets: one entry each, built over the stage's store and window, as the sheets are added.
QList<ScreenCapture> sheets()
{
    return {};
}

} // namespace

QList<ScreenCapture> screenCaptures()
{
    return sections() + windowStates() + sheets();
}

} // namespace kestrov
