#pragma once

#include "screens/forecast/ForecastFigures.h"

#include <QWidget>

namespace kestrov {

// One figure of the recommendation banner: a label and a value in a small tinted box.
class ForecastStatChip : public QWidget {
    Q_OBJECT

public:
    explicit ForecastStatChip(ForecastFigures::StatChip chip, QWidget* parent = nullptr);

    const ForecastFigures::StatChip& chip() const { return m_chip; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ForecastFigures::StatChip m_chip;
    QFont m_labelFont;
    QFont m_valueFont;
};

} // namespace kestrov
