#include "screens/hardware/ODHardwareSensorsRow.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/layout/FractionRowLayout.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "screens/hardware/ODSensorsColumnView.h"

#include <QVBoxLayout>

namespace kestrov {

ODHardwareSensorsRow::ODHardwareSensorsRow(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_empty = new ODCard(17, false);
    const ODSensorsEmptyText empty = SensorsRowFigures::emptyText();
    m_emptyState = new ODEmptyState({empty.title, empty.hint});
    m_empty->setContent(m_emptyState);
    column->addWidget(m_empty);

    m_cards = new QWidget;
    m_cards->setSizePolicy(policy);
    auto* row = new FractionRowLayout(ODFrRow{{1, 1, 1}, 12}, m_cards);
    m_columns = {new ODSensorsColumnView(ODSensorsColumnView::Kind::thermals),
                 new ODSensorsColumnView(ODSensorsColumnView::Kind::disks),
                 new ODSensorsColumnView(ODSensorsColumnView::Kind::loads)};
    row->addWidget(makeCard(QStringLiteral("CPU Thermals"), m_columns[0]));
    row->addWidget(makeCard(QStringLiteral("Disk I/O"), m_columns[1]));
    row->addWidget(makeCard(QStringLiteral("Load Average"), m_columns[2]));
    m_cards->hide();
    column->addWidget(m_cards);
}

QWidget* ODHardwareSensorsRow::makeCard(const QString& title, ODSensorsColumnView* view)
{
    auto* card = new ODCard(17, true);
    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ODEyebrow({title, std::nullopt, ODColor::teal}));
    column->addWidget(view, 1);
    card->setContent(content);
    return card;
}

void ODHardwareSensorsRow::setSensors(const QList<SystemSensors>& sensors, const QDateTime& now)
{
    m_model = SensorsRowFigures::model(sensors);
    const QString captured
        = m_model.newestLoadCapture ? SensorsRowFigures::capturedText(*m_model.newestLoadCapture, now) : QString();
    for (ODSensorsColumnView* view : m_columns)
        view->setModel(m_model, captured);
    m_empty->setHidden(!m_model.empty);
    m_cards->setHidden(m_model.empty);
}

bool ODHardwareSensorsRow::showsEmptyState() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
