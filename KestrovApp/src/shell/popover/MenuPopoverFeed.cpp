#include "shell/popover/MenuPopoverFeed.h"

#include "store/TelemetryStore.h"

namespace kestrov {

MenuPopoverFeed::MenuPopoverFeed(const TelemetryStore& store, Clock clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(std::move(clock))
{
    connect(&store, &TelemetryStore::changed, this, &MenuPopoverFeed::storeChanged);
}

void MenuPopoverFeed::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_shown)
        derive();
}

void MenuPopoverFeed::storeChanged(StoreField field)
{
    const bool drawnFrom = field == StoreField::snapshot || field == StoreField::configuredServers
        || field == StoreField::mode || field == StoreField::viewerRole;
    if (m_shown && drawnFrom)
        derive();
}

void MenuPopoverFeed::derive()
{
    m_model = MenuPopoverModel::make(
        {m_store.visibleSnapshot(), m_store.configuredServers(), m_store.viewerRole(), m_store.mode(), m_clock()});
    emit modelChanged();
}

} // namespace kestrov
