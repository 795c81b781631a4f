#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// The red line under a form field that names its problem: the icon "exclamationmark.circle.fill" and the text.
class ODWizardFieldError : public ODValueView<QString> {
    Q_OBJECT

public:
    explicit ODWizardFieldError(QString message, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
