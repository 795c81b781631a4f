#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace kestrov {

// One tinted symbol in a fixed square, passing the mouse to what is under it.
class ODSymbolView : public QWidget {
    Q_OBJECT

public:
    ODSymbolView(QString name, qreal side, QColor tint, QFont::Weight weight, QWidget* parent = nullptr);

    void set(const QString& name, const QColor& tint);
    const QString& name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    QColor m_tint;
    QFont::Weight m_weight;
};

} // namespace kestrov
