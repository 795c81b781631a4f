#include "screens/sheet/SheetParts.h"

#include "design/controls/ControlPaint.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov::SheetParts {

QWidget* column(const QList<QWidget*>& parts, int spacing)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* part : parts)
        layout->addWidget(part);
    return widget;
}

QLabel* caption(const QString& text)
{
    QFont font = ODFont::title(8.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.53);
    return ControlPaint::plainLabel(text.toUpper(), font, ODColor::textDim);
}

QWidget* captionValueLine(QLabel* caption, QLabel* value)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(value, 0, Qt::AlignVCenter);
    return line;
}

QWidget* dividedRow(QWidget* content, int vertical, bool divided)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(vertical);
    layout->addWidget(content);
    layout->addSpacing(vertical);
    if (divided)
        layout->addWidget(new ODDivider);
    return row;
}

} // namespace kestrov::SheetParts
