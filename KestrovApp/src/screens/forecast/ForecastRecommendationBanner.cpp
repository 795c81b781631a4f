#include "screens/forecast/ForecastRecommendationBanner.h"

#include "design/components/ODSymbolView.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "screens/forecast/ForecastStatChip.h"
#include "views/LineLimitedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ForecastRecommendationBanner::ForecastRecommendationBanner(QWidget* parent)
    : ODTintedBox({}, {}, OrivTheme::velmarDanth().geometry.cardRadius, parent)
    , m_banner{ForecastFigures::Tone::unknown, {}, {}, {}, {}}
    , m_badge(new ODTintedBox({}, Qt::transparent, 24))
    , m_icon(new ODSymbolView({}, 26, {}, QFont::DemiBold))
    , m_headline(new QLabel)
    , m_detail(new LineLimitedText(
          OrivTheme::velmarDanth().typography.cardBody, OrivTheme::velmarDanth().palette.inkSecondary, 3))
    , m_chips(new QHBoxLayout)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    m_badge->setFixedSize(48, 48);
    auto* centre = new QHBoxLayout(m_badge);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_icon, 0, Qt::AlignCenter);

    QFont headline = theme.typography.cardBody;
    headline.setPixelSize(17);
    headline.setBold(true);
    m_headline->setFont(headline);
    m_headline->setTextFormat(Qt::PlainText);
    QPalette palette = m_headline->palette();
    palette.setColor(QPalette::WindowText, theme.palette.inkPrimary);
    m_headline->setPalette(palette);

    m_chips->setSpacing(12);
    m_chips->setContentsMargins(0, 2, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    texts->addLayout(m_chips);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(m_badge, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
}

void ForecastRecommendationBanner::setBanner(const ForecastFigures::Banner& banner)
{
    m_banner = banner;
    const QColor tint = ForecastFigures::color(banner.tone, OrivTheme::velmarDanth());
    setColors(ODColor::withOpacity(tint, 0.07), ODColor::withOpacity(tint, 0.25));
    m_badge->setColors(ODColor::withOpacity(tint, 0.15), Qt::transparent);
    m_icon->set(banner.icon, tint);
    m_headline->setText(banner.headline);
    m_detail->setText(banner.detail);
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ForecastFigures::StatChip& chip : banner.chips)
        m_chips->addWidget(new ForecastStatChip(chip));
    m_chips->addStretch(1);
}

} // namespace kestrov
