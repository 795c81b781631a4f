#pragma once

#include "models/GatewayModelList.h"
#include "screens/legacy/services/ServiceRow.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class ServiceActionGutter;

// One service of the services panel, drawn from its inputs alone: a card with the status dot, the service's
// symbol, its name (a link when it has an address), its summary, the gateway's model chip and the inspect-logs
// button, the strip of its action's log lines under them, and the action gutter beside the card. It runs nothing:
// every press is handed to the holder's callbacks.
class ServiceRowView : public QWidget {
    Q_OBJECT

public:
    // The gateway's models and the chosen one, for the row that shows the chip.
    struct GatewayPicker {
        QList<GatewayModel> models;
        std::optional<QString> selectedId;
        std::function<void(const GatewayModel&)> onSelect;
    };

    ServiceRowView(const ServiceRow& row,
                   bool inFlight,
                   const QStringList& logLines,
                   std::optional<GatewayPicker> gatewayPicker,
                   std::function<void(const ServiceAction&)> onAction,
                   std::function<void()> onInspectLogs,
                   QWidget* parent = nullptr);

    static QString gatewayChipLabel(const GatewayPicker& picker);

    ServiceActionGutter* gutter() const { return m_gutter; }

private:
    QWidget* card(const ServiceRow& row,
                  bool inFlight,
                  const QStringList& logLines,
                  const std::optional<GatewayPicker>& gatewayPicker,
                  const std::function<void(const ServiceAction&)>& onAction,
                  const std::function<void()>& onInspectLogs);

    ServiceActionGutter* m_gutter = nullptr;
};

} // namespace kestrov
