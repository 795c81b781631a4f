#pragma once

#include <QSize>

class QWidget;

namespace kestrov {

class CaptureStage;
class ODDetailSheet;
class ODScreen;
struct ODStageContext;

// A screen alone on a backdrop of its own, handed `context`: the stage's store keeps handing the window its demo
// snapshot, so states the demo lab never shows are photographed this way. The page is as wide as the window and
// grows taller where the screen needs it, as the stage would let it scroll.
QWidget* onOwnBackdrop(CaptureStage& stage, ODScreen* screen, const ODStageContext& context);

// A detail sheet as tall as its content, so the picture shows the cards below the fold too.
QWidget* unrolled(ODDetailSheet* sheet);

// A window of its own on the canvas colour for the older shared views, which no screen shows yet; the main window
// owns it.
QWidget& viewsWindow(CaptureStage& stage, QSize size);

} // namespace kestrov
