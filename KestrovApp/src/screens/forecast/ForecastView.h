#pragma once

#include "forecast/ForecastResult.h"

#include <QDateTime>
#include <QScrollArea>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kestrov {

class ForecastAvailabilityStrip;
class ForecastGPURow;
class ForecastQueueWarning;
class ForecastRecommendationBanner;
class TelemetryStore;

// The lab's GPU availability on one page: when to launch, the next day's occupancy, each GPU's time to free,
// and a warning while jobs wait. It reads the store's whole snapshot, not the user's view of it, and draws
// the forecast afresh for every snapshot the store publishes. No section opens it yet; any window can host it.
class ForecastView : public QScrollArea {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit ForecastView(TelemetryStore& store, Clock clock = {}, QWidget* parent = nullptr);

    // The forecast drawn last.
    const ForecastResult& forecast() const { return m_forecast; }
    ForecastRecommendationBanner* banner() const { return m_banner; }
    ForecastAvailabilityStrip* strip() const { return m_strip; }
    QList<ForecastGPURow*> rows() const;
    int dividerCount() const;
    // The contention warning, or null while nothing is queued.
    ForecastQueueWarning* warning() const;
    QString emptyText() const;

private:
    void redraw();
    void rebuildRows();

    TelemetryStore& m_store;
    Clock m_clock;
    ForecastResult m_forecast;
    ForecastRecommendationBanner* m_banner;
    ForecastAvailabilityStrip* m_strip;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rows;
    QLabel* m_empty;
    ForecastQueueWarning* m_warning;
};

} // namespace kestrov
