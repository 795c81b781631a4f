#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// Stands in a server's section in place of its GPU cards when the server reports none: a chip symbol and
// "No GPU telemetry for <server>" in a dashed, unfilled rounded frame as wide as the section.
class ODHardwareNoGPUNotice : public ODValueView<QString> {
    Q_OBJECT

public:
    explicit ODHardwareNoGPUNotice(QString serverName = {}, QWidget* parent = nullptr);

    static QString text(const QString& serverName);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
