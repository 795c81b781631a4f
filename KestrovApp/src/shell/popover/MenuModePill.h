#pragma once

#include "design/controls/ODControl.h"

#include <QColor>

namespace kestrov {

// The popover header's pill: the mode text ("User", "SSH" or "Demo") on a faint capsule outlined in the status
// colour. It opens a terminal on the active server record; without a record it is disabled, drawn in the
// secondary colour with a fainter outline.
class MenuModePill : public ODControl {
    Q_OBJECT

public:
    explicit MenuModePill(QWidget* parent = nullptr);

    // The mode text, the status colour and whether there is a record to open.
    void setLook(const QString& text, const QColor& status, bool hasServer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_status;
};

} // namespace kestrov
