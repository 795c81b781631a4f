#pragma once

#include "screens/forecast/ForecastFigures.h"

#include <QWidget>

namespace kestrov {

// One GPU's time to free: its bar, title and name, status line, and the time with "est." for an estimate.
class ForecastGPURow : public QWidget {
    Q_OBJECT

public:
    explicit ForecastGPURow(ForecastFigures::GPURow row, QWidget* parent = nullptr);

    const ForecastFigures::GPURow& row() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ForecastFigures::GPURow m_row;
    QFont m_titleFont;
    QFont m_timeFont;
};

} // namespace kestrov
