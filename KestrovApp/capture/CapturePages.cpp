#include "CapturePages.h"

#include "CaptureStage.h"
#include "design/surfaces/ODBackground.h"
#include "design/tokens/ODColor.h"
#include "screens/sheet/ODDetailSheet.h"
#include "stage/ODScreen.h"
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace kestrov {

// A screen alone on a backdrop of its own, handed `context`: the stage's store keeps handing the window its demo
// snapshot, so states the demo lab never shows are photographed this way. The page is as wide as the window and
// grows taller where the screen needs it, as the stage would let it scroll.
QWidget* onOwnBackdrop(CaptureStage& stage, ODScreen* screen, const ODStageContext& context)
{
    static std::unique_ptr<ODBackground> page;
    page = std::make_unique<ODBackground>(stage.preferences());
    page->setClock([] { return CaptureStage::moment(); });
    page->resize(stage.window().size());
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(24, 24, 24, 24);
    screen->setStageContext(context);
    column->addWidget(screen);
    const int width = page->width();
    const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : 0;
    page->resize(width, std::max(page->height(), needed));
    return page.get();
}

// A detail sheet as tall as its content, so the picture shows the cards below the fold too.
QWidget* unrolled(ODDetailSheet* sheet)
{
    sheet->backdrop()->setClock([] { return CaptureStage::moment(); });
    QWidget* content = sheet->scrollArea()->widget();
    const int width = sheet->scrollArea()->viewport()->width();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int hidden = wanted - sheet->scrollArea()->viewport()->height();
    if (hidden > 0)
        sheet->resize(sheet->width(), sheet->height() + hidden);
    return sheet;
}

// A window of its own on the canvas colour for the older shared views, which no screen shows yet; the main window
// owns it.
QWidget& viewsWindow(CaptureStage& stage, QSize size)
{
    auto* window = new QWidget(&stage.window(), Qt::Window);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ODColor::canvas);
    window->setPalette(palette);
    window->resize(size);
    return *window;
}

} // namespace kestrov
