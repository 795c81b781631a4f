#pragma once

#include "design/paint/ODValueView.h"

namespace kestrov {

struct ODTerminalIdentityValue {
    QString serverName;
    QString destination;

    bool operator==(const ODTerminalIdentityValue&) const = default;
};

// The strip's identity block: "TERMINAL" over the server's name and its user@host, each shortened in the middle
// when the block is narrow. It is 120 to 260 pixels wide and the first part of the strip to give up width.
class ODTerminalStripIdentity : public ODValueView<ODTerminalIdentityValue> {
    Q_OBJECT

public:
    using Value = ODTerminalIdentityValue;
    static constexpr int minimumWidth = 120;
    static constexpr int maximumWidth = 260;

    explicit ODTerminalStripIdentity(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The name and the destination as they fit the given width.
    std::pair<QString, QString> shownTexts(qreal width) const;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;
};

} // namespace kestrov
