#pragma once

#include <QLabel>

namespace kestrov {

// A one-line label that shortens outside text to its width where `mode` says, keeping the whole text as its tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    ElidedLabel(Qt::TextElideMode mode, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    Qt::TextElideMode m_mode;
    QString m_full;
};

} // namespace kestrov
