#include "design/controls/ODScrollBarStyle.h"

#include "design/tokens/ODColor.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace kestrov {

QString ODScrollBarStyle::styleSheet()
{
    return QStringLiteral(
               "QScrollBar { background: transparent; border: none; margin: 0; }"
               "QScrollBar:vertical { width: 8px; }"
               "QScrollBar:horizontal { height: 8px; }"
               "QScrollBar::handle { background: %1; border-radius: 3px; }"
               "QScrollBar::handle:vertical { min-height: 24px; margin: 1px 1px 1px 1px; }"
               "QScrollBar::handle:horizontal { min-width: 24px; margin: 1px 1px 1px 1px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(ODColor::css(ODColor::withOpacity(ODColor::textTertiary, 0.35)),
             ODColor::css(ODColor::withOpacity(ODColor::textSecondary, 0.55)));
}

void ODScrollBarStyle::apply(QAbstractScrollArea* area)
{
    const QString sheet = styleSheet();
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
    // The square where the bars meet takes the backdrop, not the desktop's window colour.
    auto* corner = new QWidget;
    corner->setAttribute(Qt::WA_TranslucentBackground);
    area->setCornerWidget(corner);
}

} // namespace kestrov
