#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QString>

namespace kestrov {

struct ODNMSelectionHeaderValue {
    QString ip;
    QString flag;
    QString country;
    QString asn;
    QString badge;
    QColor color;
    bool operator==(const ODNMSelectionHeaderValue&) const = default;

    // "<flag> <country> · <asn>", joined as they are (an empty flag leaves the leading space).
    QString subtitle() const { return flag + QLatin1Char(' ') + country + QStringLiteral(" · ") + asn; }
};

// The head of a host, socket or sign-in source detail: the address over its country and network, and the badge
// in the detail's colour on the right.
class ODNMSelectionHeader : public ODValueView<ODNMSelectionHeaderValue> {
    Q_OBJECT

public:
    using Value = ODNMSelectionHeaderValue;

    explicit ODNMSelectionHeader(Value value = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
