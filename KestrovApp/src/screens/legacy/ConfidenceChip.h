#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrov {

// A classification's confidence word, lower-cased in a small capsule of its colour.
class ConfidenceChip : public QWidget {
    Q_OBJECT

public:
    explicit ConfidenceChip(const QString& confidence, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace kestrov
