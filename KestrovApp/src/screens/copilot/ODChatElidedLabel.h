#pragma once

#include <QLabel>

namespace kestrov {

// One line of plain text that, when too narrow, gives up its head or its tail for an ellipsis: the
// cost label keeps its session total in view, the footnote and thinking row keep their start.
class ODChatElidedLabel : public QLabel {
    Q_OBJECT

public:
    ODChatElidedLabel(Qt::TextElideMode mode, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_full;
};

} // namespace kestrov
