#pragma once

#include "design/paint/ODPaintedWidget.h"
#include "screens/hardware/KeyedGlide.h"
#include "screens/hardware/SensorsRowFigures.h"

namespace kestrov {

// The content of one card of the sensors row, under its eyebrow: the CPU thermal lines, the disk rows or the load
// averages of the row's model. It takes the card's free height; with nothing to show it centres its empty line
// there. Thermal bars and disk bars glide to new readings over 0.22 s.
class ODSensorsColumnView : public ODPaintedWidget {
    Q_OBJECT

public:
    enum class Kind { thermals, disks, loads };
    static constexpr int glideMs = 220;

    explicit ODSensorsColumnView(Kind kind, QWidget* parent = nullptr);

    // `capturedText` is the load card's footer ("captured 5s ago"), unused by the others.
    void setModel(const ODSensorsRowModel& model, const QString& capturedText);
    Kind kind() const { return m_kind; }
    bool isEmpty() const;
    // "No CPU temperature sensors reported" and the like.
    QString emptyText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintComponent(QPainter& painter, const QRectF& box) const override;

private:
    qreal contentHeight() const;
    void paintThermals(QPainter& painter, const QRectF& box, qint64 now) const;
    void paintDisks(QPainter& painter, const QRectF& box, qint64 now) const;
    void paintLoads(QPainter& painter, const QRectF& box) const;
    qreal loadsHeight() const;

    Kind m_kind;
    ODSensorsRowModel m_model;
    QString m_captured;
    KeyedGlide m_glide{glideMs};
};

} // namespace kestrov
