#include "screens/sessions/cards/ODRecentCommandsCard.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/layout/FillGridLayout.h"
#include "design/tokens/ODFont.h"
#include "screens/sessions/cards/ODCommandCell.h"
#include "screens/sessions/figures/SessionCardFigures.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODRecentCommandsCard::ODRecentCommandsCard(QWidget* parent)
    : ODCard(17, false, parent)
{
    setObjectName(QStringLiteral("sessions-commands"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_eyebrow = new ODEyebrow({QStringLiteral("Recent Commands"), std::nullopt, ODColor::teal});
    column->addWidget(m_eyebrow);
    m_grid = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);
    m_gridLayout = new FillGridLayout(ODFillGridLayout{320, 8, {}}, m_grid);
    column->addWidget(m_grid);
    m_more = ControlPaint::plainLabel({}, ODFont::mono(9.5), ODColor::textDim);
    m_more->setObjectName(QStringLiteral("sessions-commands-more"));
    column->addWidget(m_more);
    setContent(content);
}

void ODRecentCommandsCard::setCommands(const QList<QString>& commands, qsizetype limit)
{
    m_eyebrow->setValue({QStringLiteral("Recent Commands"), QString::number(commands.size()), ODColor::teal});
    const QList<QString> shown = SessionCardFigures::shownCommands(commands, limit);
    // Cells are kept by position; only the count changes the grid.
    while (m_cells.size() > shown.size())
        delete m_cells.takeLast();
    while (m_cells.size() < shown.size()) {
        m_cells.append(new ODCommandCell);
        m_gridLayout->addWidget(m_cells.last());
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        m_cells[i]->setValue(shown[i]);
    const std::optional<QString> more = SessionCardFigures::moreText(commands.size(), limit);
    m_more->setHidden(!more);
    m_more->setText(more.value_or(QString()));
}

} // namespace kestrov
