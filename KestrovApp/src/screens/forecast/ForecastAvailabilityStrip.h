#pragma once

#include "forecast/AvailabilityBucket.h"
#include "screens/forecast/ForecastFigures.h"

#include <QWidget>

namespace kestrov {

// The next day in buckets: one bar per bucket in its busy colour, the hour under every sixth, and the legend.
class ForecastAvailabilityStrip : public QWidget {
    Q_OBJECT

public:
    explicit ForecastAvailabilityStrip(QWidget* parent = nullptr);

    void setBuckets(const QList<AvailabilityBucket>& buckets);
    const QList<AvailabilityBucket>& buckets() const { return m_buckets; }
    // The geometry the bars are drawn with at the current size.
    ForecastFigures::StripGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal legendHeight() const;

    QList<AvailabilityBucket> m_buckets;
    QList<ForecastFigures::HourLabel> m_labels;
};

} // namespace kestrov
