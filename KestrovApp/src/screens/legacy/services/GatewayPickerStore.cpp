#include "screens/legacy/services/GatewayPickerStore.h"

namespace kestrov {

GatewayPickerStore::GatewayPickerStore(QObject* parent)
    : QObject(parent)
{
}

void GatewayPickerStore::setModels(const QList<GatewayModel>& models)
{
    if (m_models == models)
        return;
    m_models = models;
    emit modelsChanged();
}

void GatewayPickerStore::setSelectedId(const std::optional<QString>& id)
{
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    emit selectedIdChanged();
}

} // namespace kestrov
