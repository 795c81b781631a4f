#include "design/tokens/ODFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace kestrov {

bool ODFont::customFontsAvailable()
{
    static const bool available = QFontDatabase::hasFamily(QString::fromLatin1(titleFamily));
    return available;
}

QFont ODFont::font(ODFace face, qreal size, QFont::Weight weight)
{
    return font(face, size, weight, customFontsAvailable());
}

QFont ODFont::font(ODFace face, qreal size, QFont::Weight weight, bool customFonts)
{
    QFont result;
    if (customFonts) {
        result = QFont(QString::fromLatin1(face == ODFace::title ? titleFamily : monoFamily));
    } else {
        result
            = QFontDatabase::systemFont(face == ODFace::title ? QFontDatabase::GeneralFont : QFontDatabase::FixedFont);
    }
    if (face == ODFace::mono)
        result.setStyleHint(QFont::Monospace);
    setLogicalSize(result, size);
    result.setWeight(weight);
    return result;
}

void ODFont::setLogicalSize(QFont& font, qreal size)
{
    // Qt turns points into pixels at the screen's logical resolution (96 dots per inch on Linux, 72 on macOS).
    // It sets type at whole device pixels, so a fractional size is exact on a 2x screen and rounded on a 1x one.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(size > 0 ? size * 72.0 / dpi : 1.0);
}

} // namespace kestrov
