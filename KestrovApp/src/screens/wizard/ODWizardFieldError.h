#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

// The red line under a form field that names its problem: the icon "exclamationmark.circle.fill" and the text. The
// text is never cut: narrower than the text, it wraps onto more lines beside the icon and grows in height.
class ODWizardFieldError : public ODValueView<QString> {
    Q_OBJECT

public:
    explicit ODWizardFieldError(QString message, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
