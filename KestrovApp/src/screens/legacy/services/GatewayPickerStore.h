#pragma once

#include "models/GatewayModelList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace kestrov {

// The local gateway's models and the one chosen for new sessions, as the services panel's model chip shows
// them, with the addresses the gateway's settings live at. It only holds its values; the models and the choice
// announce their changes.
class GatewayPickerStore : public QObject {
    Q_OBJECT

public:
    explicit GatewayPickerStore(QObject* parent = nullptr);

    const QList<GatewayModel>& models() const { return m_models; }
    void setModels(const QList<GatewayModel>& models);
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    void setSelectedId(const std::optional<QString>& id);

    QUrl settingsURL;
    QUrl envURL;
    QUrl modelsURL;
    QUrl switchURL;

signals:
    void modelsChanged();
    void selectedIdChanged();

private:
    QList<GatewayModel> m_models;
    std::optional<QString> m_selectedId;
};

} // namespace kestrov
