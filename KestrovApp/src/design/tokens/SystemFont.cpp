#include "design/tokens/SystemFont.h"

#include "design/tokens/ODFont.h"

#include <QFontDatabase>

namespace kestrov {

QFont systemFont(qreal size, QFont::Weight weight, bool monospaced)
{
    QFont font = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    ODFont::setLogicalSize(font, size);
    font.setWeight(weight);
    return font;
}

} // namespace kestrov
