#include "screens/inference/ODServiceEndpointCard.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODServiceEndpointCard::ODServiceEndpointCard(QWidget* parent)
    : ODCard(17, false, parent)
{
    setObjectName(QStringLiteral("service-endpoint-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({QStringLiteral("Endpoints")}));
    auto* rows = new QWidget;
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(9);
    column->addWidget(rows);
    setContent(content);
}

QWidget* ODServiceEndpointCard::endpointRow(const QString& label, const QString& value, const QColor& tint)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* caption = ControlPaint::plainLabel(
        label.toUpper(), TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.7), ODColor::textTertiary);
    caption->setFixedWidth(labelWidth);
    line->addWidget(caption, 0, Qt::AlignTop);
    auto* shown = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(11), tint);
    shown->setObjectName(QStringLiteral("endpoint-value"));
    shown->setFullText(value);
    line->addWidget(shown, 1, Qt::AlignTop);
    return row;
}

void ODServiceEndpointCard::setService(const Service& service)
{
    const QList<ODEndpointRow> rows = ServiceSheetFigures::endpointRows(service);
    if (rows == m_rows && !m_values.isEmpty())
        return;
    m_rows = rows;
    m_values.clear();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ODEndpointRow& row : rows) {
        QWidget* shown = endpointRow(row.label, row.value, row.tint);
        m_values.append(shown->findChild<ElidedLabel*>());
        m_column->addWidget(shown);
    }
}

} // namespace kestrov
