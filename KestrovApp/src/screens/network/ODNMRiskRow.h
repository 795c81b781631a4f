#pragma once

#include "screens/network/ODNMRiskItem.h"

#include <QAbstractButton>

namespace kestrov {

// One of the summary's riskiest hosts as a plain button: a glowing dot, the address over its detail line, and the
// score in the host's colour at the right. A click or Space selects the host.
class ODNMRiskRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit ODNMRiskRow(ODNMRiskItem item, QWidget* parent = nullptr);

    const ODNMRiskItem& item() const { return m_item; }
    // The same host's newer figures, in place: the row keeps its focus.
    void setItem(ODNMRiskItem item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ODNMRiskItem m_item;
};

} // namespace kestrov
