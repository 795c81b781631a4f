#include "screens/sessions/cards/ODMyProcessesCard.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "screens/sessions/figures/SessionCardFigures.h"

#include <QVBoxLayout>

namespace kestrov {

ODMyProcessesCard::ODMyProcessesCard(QWidget* parent)
    : ODCard(17, true, parent)
{
    setObjectName(QStringLiteral("sessions-processes"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_eyebrow = new ODEyebrow({QStringLiteral("My Processes"), std::nullopt, ODColor::teal});
    column->addWidget(m_eyebrow);
    m_empty
        = new ODEmptyState({QStringLiteral("No compute processes right now."), QStringLiteral("Your GPUs thank you.")});
    column->addWidget(m_empty, 1);
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    m_rows = std::make_unique<KeyedRowList<ODMyProcessRow>>(m_list, rows);
    column->addWidget(m_list);
    column->addStretch(1);
    setContent(content);
    setProcesses({});
}

void ODMyProcessesCard::setProcesses(const QList<ProcessStat>& processes)
{
    const QList<ProcessStat> sorted = SessionCardFigures::sortedProcesses(processes);
    m_eyebrow->setValue({QStringLiteral("My Processes"),
                         sorted.isEmpty() ? std::nullopt : std::optional(QString::number(sorted.size())),
                         ODColor::teal});
    m_empty->setHidden(!sorted.isEmpty());
    m_list->setHidden(sorted.isEmpty());
    QList<QString> keys;
    for (const ProcessStat& process : sorted)
        keys.append(process.id());
    m_rows->show(
        keys, [&](ODMyProcessRow* row, qsizetype i) { row->setValue(sorted[i]); }, Motion::easeOut(changeSeconds));
}

bool ODMyProcessesCard::showsEmptyState() const
{
    return !m_empty->isHidden();
}

} // namespace kestrov
