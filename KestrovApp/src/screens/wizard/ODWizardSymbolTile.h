#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// A 28-pixel rounded tile with a teal symbol on a faint teal fill, opening a feature line or a tour card.
class ODWizardSymbolTile : public ODValueView<QString> {
    Q_OBJECT

public:
    static constexpr int side = 28;

    explicit ODWizardSymbolTile(QString symbol, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
