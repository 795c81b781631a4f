#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrov {

class CaptureStage;

// One picture the harness takes: `name` is its file name without ".png"; `show` puts the picture on screen in the
// stage and returns the window to photograph, which the harness shows, lets settle and grabs.
struct ScreenCapture {
    QString name;
    std::function<QWidget*(CaptureStage&)> show;
};

// Every picture, in the order they are taken: one per section the main window offers ("section-<key>"), then the
// states of the window itself, the sidebar's and, as they are built, every sheet. The stage is reset to the dashboard
// with the copilot closed before each one. Last come the older shared views, which no screen shows yet.
QList<ScreenCapture> screenCaptures();

} // namespace kestrov
