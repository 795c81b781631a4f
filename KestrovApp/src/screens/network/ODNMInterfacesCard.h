#pragma once

#include "design/motion/AnimatedValue.h"
#include "screens/network/ODNMInterfacesFigures.h"
#include "screens/network/ODNMSlotCard.h"

#include <QHash>

namespace kestrov {

// What the interfaces card is drawn from: the shown summary's interfaces and totals and the screen's live rates.
struct ODNMInterfacesValue {
    QList<NetworkInterfaceStat> interfaces;
    QHash<QString, double> rxRates;
    QHash<QString, double> txRates;
    qint64 totalRx = 0;
    qint64 totalTx = 0;
    bool operator==(const ODNMInterfacesValue&) const = default;
};

// The third card under the network map: the server's interfaces busiest first, each with a dot that breathes
// while it carries traffic, its name, its receive and send rates (or their sum when narrow) and a bar of its share
// of the busiest shown, which glides over 0.7 s to a new share; the rest counted as "+N more idle".
class ODNMInterfacesCard : public ODNMSlotCard {
    Q_OBJECT

public:
    explicit ODNMInterfacesCard(QWidget* parent = nullptr);

    void setValue(ODNMInterfacesValue value);
    const ODNMInterfacesValue& value() const { return m_value; }
    const ODNMInterfacesFigures::Figures& figures() const { return m_figures; }

    // The share row `row`'s bar is drawn at now (moving while it glides).
    double shownFraction(int row) const;

    QSize sizeHint() const override { return {280, 120}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    QList<ODNMSlot> plan(QSizeF size) const override;
    void drawSlot(QPainter& painter, const ODNMSlot& slot) const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followBars();

    ODNMInterfacesValue m_value;
    mutable ODNMInterfacesFigures::Figures m_figures;
    mutable QList<AnimatedValue> m_bars; // one a row shown
    qint64 m_shownAt = 0;
};

} // namespace kestrov
