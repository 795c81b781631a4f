#include "screens/inference/ODServiceStatusCard.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODKPIRow.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/inference/ServiceSheetFigures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QLabel* probeLine(const QColor& color, int above)
{
    QLabel* label = ControlPaint::plainLabel({}, ODFont::mono(10.5), color);
    label->setWordWrap(true);
    label->setContentsMargins(0, above, 0, 0);
    return label;
}

} // namespace

ODServiceStatusCard::ODServiceStatusCard(QWidget* parent)
    : ODCard(17, false, parent)
{
    setObjectName(QStringLiteral("service-status-card"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({QStringLiteral("Health · Probe")}));
    m_tiles = new ODKPIRow;
    m_tiles->setObjectName(QStringLiteral("service-status-tiles"));
    column->addWidget(m_tiles);
    m_summary = probeLine(ODColor::tealSoft, 12);
    m_summary->setObjectName(QStringLiteral("service-status-summary"));
    column->addWidget(m_summary);
    m_error = probeLine(ODColor::red, 6);
    m_error->setObjectName(QStringLiteral("service-status-error"));
    column->addWidget(m_error);
    setContent(content);
    setRow({});
}

void ODServiceStatusCard::setRow(const ODServiceRow& row)
{
    m_row = row;
    m_tiles->setTiles(ServiceSheetFigures::statusTiles(row));
    const std::optional<QString>& summary = row.status.summary;
    const std::optional<QString>& error = row.status.error;
    m_summary->setText(summary.value_or(QString()));
    m_summary->setVisible(summary.has_value());
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

} // namespace kestrov
