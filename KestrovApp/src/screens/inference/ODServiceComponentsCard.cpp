#include "screens/inference/ODServiceComponentsCard.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/icons/SymbolIcons.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QWidget* componentRow(const ODServiceComponent& component)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("component-") + component.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const qreal side = SymbolIcons::sideForPointSize(8);
    auto* chevron = new ODSymbolView(QStringLiteral("chevron.right"), side, ODColor::textDim, QFont::DemiBold);
    // The chevron sits 2 pixels lower than the name's top, level with its letters.
    auto* chevronBox = new QWidget;
    auto* chevronColumn = new QVBoxLayout(chevronBox);
    chevronColumn->setContentsMargins(0, 2 + (QFontMetrics(ODFont::mono(11)).height() - int(side)) / 2, 0, 0);
    chevronColumn->addWidget(chevron);
    line->addWidget(chevronBox, 0, Qt::AlignTop);
    QLabel* name = ControlPaint::plainLabel(component.name, ODFont::mono(11), ODColor::textBright);
    auto* detail = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(9.5), ODColor::textTertiary);
    detail->setFullText(component.detail);
    line->addWidget(SheetParts::column({name, detail}, 1), 1, Qt::AlignTop);
    return row;
}

} // namespace

ODServiceComponentsCard::ODServiceComponentsCard(QWidget* parent)
    : ODCard(17, false, parent)
{
    setObjectName(QStringLiteral("service-components-card"));
    m_hint = ControlPaint::plainLabel(QStringLiteral("No sub-components reported — this service exposes a single "
                                                     "process with no separate log sources."),
                                      ODFont::title(11, QFont::Medium), ODColor::textTertiary);
    m_hint->setObjectName(QStringLiteral("service-components-hint"));
    m_hint->setWordWrap(true);

    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(9);
    QLabel* footnote
        = ControlPaint::plainLabel(QStringLiteral("Derived from configured log sources — not a monitored dependency "
                                                  "graph."),
                                   ODFont::title(9.5, QFont::Medium), ODColor::textDim);
    footnote->setWordWrap(true);
    footnote->setContentsMargins(0, 12, 0, 0);
    m_list = SheetParts::column({rows, footnote});

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({QStringLiteral("Components · Dependencies")}));
    column->addWidget(m_hint);
    column->addWidget(m_list);
    setContent(content);
    setService({});
}

void ODServiceComponentsCard::setService(const Service& service)
{
    const QList<ODServiceComponent> components = ServiceSheetFigures::components(service);
    if (m_set && components == m_components)
        return;
    m_set = true;
    m_components = components;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows go by the file's id: two files sharing a label both show.
    for (const ODServiceComponent& component : components)
        m_rows->addWidget(componentRow(component));
    m_hint->setVisible(components.isEmpty());
    m_list->setVisible(!components.isEmpty());
}

} // namespace kestrov
