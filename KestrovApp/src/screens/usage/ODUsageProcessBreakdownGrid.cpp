#include "screens/usage/ODUsageProcessBreakdownGrid.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/layout/FillGridLayout.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageBreakdownCell.h"
#include "screens/usage/ODUsageDetailFigures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODUsageProcessBreakdownGrid::ODUsageProcessBreakdownGrid(QWidget* parent)
    : ODCard(17, true, parent)
    , m_eyebrow(new ODEyebrow({QStringLiteral("Process Breakdown"), std::nullopt, ODColor::teal}))
    , m_absence(ControlPaint::plainLabel({}, ODFont::title(11.5, QFont::Medium), ODColor::textTertiary))
    , m_grid(new QWidget)
    , m_gridLayout(new FillGridLayout(ODFillGridLayout{110, 10, std::nullopt}, m_grid))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_eyebrow);
    m_absence->setWordWrap(true);
    m_absence->setContentsMargins(0, 2, 0, 0);
    m_absence->hide();
    column->addWidget(m_absence);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);
    column->addWidget(m_grid);
    column->addStretch(1);
    setContent(content);
}

void ODUsageProcessBreakdownGrid::setInput(const QList<ProcessStat>& processes, const StudentUsage& student)
{
    m_eyebrow->setValue(
        {QStringLiteral("Process Breakdown"), ODUsageDetailFigures::breakdownTrailing(processes), ODColor::teal});
    const std::optional<QString> absence = ODUsageDetailFigures::breakdownAbsence(processes, student);
    m_absence->setText(absence.value_or(QString()));
    m_absence->setVisible(absence.has_value());
    m_grid->setVisible(!absence);
    const QList<ODRunStatCell> cells
        = absence ? QList<ODRunStatCell>() : ODUsageDetailFigures::breakdownCells(processes, student);
    // The cells stay while their labels do; only their figures change.
    bool sameLabels = cells.size() == m_cells.size();
    for (qsizetype i = 0; sameLabels && i < cells.size(); ++i)
        sameLabels = m_cells[i]->value().id == cells[i].id;
    if (!sameLabels) {
        qDeleteAll(m_cells);
        m_cells.clear();
        for (const ODRunStatCell& cell : cells) {
            auto* shown = new ODUsageBreakdownCell(cell);
            shown->setObjectName(QStringLiteral("breakdown-") + cell.id.toLower());
            m_gridLayout->addWidget(shown);
            m_cells.append(shown);
        }
    }
    for (qsizetype i = 0; i < cells.size(); ++i)
        m_cells[i]->setValue(cells[i]);
}

QString ODUsageProcessBreakdownGrid::absenceText() const
{
    return m_absence->isHidden() ? QString() : m_absence->text();
}

} // namespace kestrov
