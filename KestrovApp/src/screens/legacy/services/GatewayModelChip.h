#pragma once

#include "screens/legacy/services/ServicesPanelFigures.h"

#include <QToolButton>

#include <functional>

namespace kestrov {

// The gateway's model chip: the chosen model in an accent capsule with a chevron, opening a menu of the gateway's
// models by group. Choosing one hands it to the holder; the chip itself keeps no choice.
class GatewayModelChip : public QToolButton {
    Q_OBJECT

public:
    static constexpr int maximumChipWidth = 190;

    GatewayModelChip(const QList<GatewayModel>& models,
                     const std::optional<QString>& selectedId,
                     std::function<void(const GatewayModel&)> onSelect,
                     QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString m_label;
};

} // namespace kestrov
