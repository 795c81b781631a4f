#include "shell/ODSidebar.h"

#include "design/controls/ODButton.h"
#include "design/controls/ODChip.h"
#include "design/tokens/ODColor.h"
#include "stage/RedesignSections.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

ODSidebar::ODSidebar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 18, 14, 18);
    column->setSpacing(6);
    auto* copilot = new ODButton(QStringLiteral("Copilot"), ODButton::Style::ghost);
    copilot->setObjectName(QStringLiteral("copilotButton"));
    connect(copilot, &QAbstractButton::clicked, this, &ODSidebar::copilotToggled);
    column->addWidget(copilot, 0, Qt::AlignLeft);
    column->addSpacing(12);
    for (const AppSection section : RedesignSections::visible()) {
        auto* row
            = new ODChip({title(section), false, ODColor::teal}, [this, section] { emit sectionPicked(section); });
        row->setObjectName(QStringLiteral("nav-") + AppSections::key(section));
        column->addWidget(row, 0, Qt::AlignLeft);
        m_rows.insert(section, row);
    }
    column->addStretch(1);
}

void ODSidebar::setSection(AppSection section)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        (*it)->setValue({title(it.key()), it.key() == section, ODColor::teal});
}

void ODSidebar::setStageContext(const ODStageContext& context)
{
    Q_UNUSED(context);
}

void ODSidebar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), ODColor::sidebar);
    painter.fillRect(QRectF(sidebarWidth - 1, 0, 1, height()), ODColor::hairline);
}

} // namespace kestrov
