#pragma once

#include "design/paint/ODValueView.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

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
// in the detail's colour on the right. The address is never cut: beside a wide badge it shrinks, and where even
// that is too wide it wraps. Nor is its network's name: the line takes the header's width once below the badge,
// and wraps where that is too narrow.
class ODNMSelectionHeader : public ODValueView<ODNMSelectionHeaderValue> {
    Q_OBJECT

public:
    using Value = ODNMSelectionHeaderValue;

    explicit ODNMSelectionHeader(Value value = {}, QWidget* parent = nullptr);

    // How the address is set in `width`: its own size when it fits, else smaller down to `smallestAddress`
    // pixels, then wrapped onto as many lines as it takes, each one no wider than `width`.
    struct AddressLines {
        QFont font;
        QStringList lines;
        bool operator==(const AddressLines&) const = default;
    };
    static constexpr qreal addressSize = 19;
    static constexpr qreal smallestAddress = 13;
    static AddressLines addressLines(const QString& ip, qreal width);
    // The width the address gets beside the badge when the header is `width` wide.
    qreal addressWidth(qreal width) const;
    // The country and network line, wrapped to the room it has below the address when the header is `width` wide.
    QStringList subtitleLines(qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
