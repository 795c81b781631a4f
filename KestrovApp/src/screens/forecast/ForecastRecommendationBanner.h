#pragma once

#include "design/surfaces/ODTintedBox.h"
#include "screens/forecast/ForecastFigures.h"

class QHBoxLayout;
class QLabel;

namespace kestrov {

class LineLimitedText;
class ODSymbolView;

// When to launch: the badge in the banner's colour, the headline, the detail and the figures.
class ForecastRecommendationBanner : public ODTintedBox {
    Q_OBJECT

public:
    explicit ForecastRecommendationBanner(QWidget* parent = nullptr);

    void setBanner(const ForecastFigures::Banner& banner);
    const ForecastFigures::Banner& banner() const { return m_banner; }

private:
    ForecastFigures::Banner m_banner;
    ODTintedBox* m_badge;
    ODSymbolView* m_icon;
    QLabel* m_headline;
    LineLimitedText* m_detail;
    QHBoxLayout* m_chips;
};

} // namespace kestrov
