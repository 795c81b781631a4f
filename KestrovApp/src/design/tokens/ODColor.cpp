#include "design/tokens/ODColor.h"

#include "design/tokens/ODTheme.h"

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

ODTheme& accentSlot()
{
    static ODTheme theme = ODTheme::defaultTheme();
    return theme;
}

double linearChannel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

const ODTheme& AccentTheme::current()
{
    return accentSlot();
}

void AccentTheme::set(const ODTheme& theme)
{
    accentSlot() = theme;
}

QColor ODColor::themeAccent()
{
    return AccentTheme::current().secondary;
}

double ODColor::relativeLuminance(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QColor srgb = color.toRgb();
    return 0.2126 * linearChannel(srgb.redF()) + 0.7152 * linearChannel(srgb.greenF())
        + 0.0722 * linearChannel(srgb.blueF());
}

QColor ODColor::onFill(const QColor& fill)
{
    const double lf = relativeLuminance(fill);
    const double againstBright = contrast(lf, relativeLuminance(textBright));
    const double againstCanvas = contrast(lf, relativeLuminance(canvas));
    return againstCanvas > againstBright ? canvas : textBright;
}

QColor ODColor::withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * std::clamp<qreal>(std::isnan(opacity) ? 0 : opacity, 0, 1)));
    return color;
}

QString ODColor::css(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

} // namespace kestrov
