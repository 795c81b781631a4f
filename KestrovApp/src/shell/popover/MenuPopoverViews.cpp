#include "shell/popover/MenuPopoverViews.h"

#include "shell/popover/MenuGPUOverview.h"
#include "shell/popover/MenuLivePlotPanel.h"

#include <QVBoxLayout>

namespace kestrov {

MenuPopoverViews::MenuPopoverViews(const TelemetryStore& store,
                                   Clock clock,
                                   MenuAlertBanner::Triage onTriage,
                                   MenuHeader::OpenTerminal openTerminal,
                                   QWidget* parent)
    : QWidget(parent)
    , m_feed(store, std::move(clock))
    , m_header(new MenuHeader(std::move(openTerminal)))
    , m_banner(new MenuAlertBanner(std::move(onTriage)))
    , m_live(new MenuLivePlotPanel)
    , m_gpus(new MenuGPUOverview)
{
    setObjectName(QStringLiteral("popoverViews"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (QWidget* view : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_banner),
                          static_cast<QWidget*>(m_live), static_cast<QWidget*>(m_gpus)})
        column->addWidget(view);
    m_banner->hide();
    m_gpus->hide();
    connect(&m_feed, &MenuPopoverFeed::modelChanged, this, [this] { draw(m_feed.model()); });
}

void MenuPopoverViews::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_feed.setShown(true);
}

void MenuPopoverViews::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_feed.setShown(false);
}

void MenuPopoverViews::draw(const MenuPopoverModel& model)
{
    m_header->setValues(model.statusColor, model.serverLine, model.modeText, model.activeServer, model.pillHelp);
    if (model.bannerAlert)
        m_banner->setAlert(*model.bannerAlert);
    m_banner->setVisible(model.bannerAlert.has_value());
    m_live->setModel(model);
    m_gpus->setValue({model.visibleGPUs, model.gpuDeviceCount});
    m_gpus->setVisible(model.showsGPUs);
}

} // namespace kestrov
