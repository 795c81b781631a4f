#include "design/tokens/OrivTheme.h"

#include "design/settings/Preferences.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/SystemFont.h"

namespace kestrov {

namespace {

enum class Design { rounded, monospaced };

QFont systemFont(qreal size, QFont::Weight weight, Design design)
{
    return kestrov::systemFont(size, weight, design == Design::monospaced);
}

OrivTheme makeVelmarDanth()
{
    OrivTheme theme;
    theme.palette = {
        .canvas = ODColor::canvas,
        .canvasOverlayTop = rgbF(0.176, 0.831, 0.749, 0.1),
        .canvasOverlayBottom = rgbF(0.486, 0.424, 0.949, 0.08),
        .surface = ODColor::panel,
        .surfaceElevated = rgbF(0.0667, 0.0667, 0.0667, 0.72),
        .surfaceStroke = ODColor::panelBorder,
        .inkPrimary = ODColor::text,
        .inkSecondary = ODColor::textTertiary,
        .inkTertiary = ODColor::textDim,
        .accent = ODColor::teal,
        .accentAlt = ODColor::purple,
        .success = ODColor::green,
        .warning = ODColor::amber,
        .danger = ODColor::red,
        .info = ODColor::teal,
    };
    const auto rounded = Design::rounded;
    const auto mono = Design::monospaced;
    theme.typography = {
        .pageTitle = systemFont(22, QFont::Bold, rounded),
        .sectionTitle = systemFont(9, QFont::DemiBold, rounded),
        .sectionSubtitle = systemFont(12, QFont::Normal, rounded),
        .sidebar = systemFont(12.5, QFont::Medium, rounded),
        .cardTitle = systemFont(13, QFont::DemiBold, rounded),
        .cardBody = systemFont(12, QFont::Normal, rounded),
        .cardMeta = systemFont(10.5, QFont::Normal, rounded),
        .cardLabel = systemFont(9, QFont::DemiBold, rounded),
        .chip = systemFont(10.5, QFont::Normal, mono),
        .micro = systemFont(8.5, QFont::DemiBold, rounded),
        .metricValue = systemFont(23, QFont::DemiBold, mono),
        .metricLabel = systemFont(10.5, QFont::DemiBold, rounded),
        .monoBody = systemFont(12, QFont::Normal, mono),
        .monoMeta = systemFont(11, QFont::Normal, mono),
        .monoSmall = systemFont(10.5, QFont::Normal, mono),
    };
    return theme;
}

} // namespace

const OrivTheme& OrivTheme::velmarDanth()
{
    static const OrivTheme theme = makeVelmarDanth();
    return theme;
}

ThemeBroker::ThemeBroker(const Preferences& preferences)
    : m_theme(&OrivTheme::velmarDanth())
{
    // Whatever the stored text names, the one variant there is stays in force.
    const QString stored = preferences.uiVariant().value_or(rawValue(UIVariant::velmarDanth));
    m_variant = enumFromRawValue<UIVariant>(stored).value_or(UIVariant::velmarDanth);
}

} // namespace kestrov
