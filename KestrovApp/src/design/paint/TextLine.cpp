#include "design/paint/TextLine.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrov {

namespace {

// Components draw the same few texts on every repaint, and measuring and shaping them costs more than drawing
// them. Measured widths, fitted lines and shaped glyphs are kept by text, font and width, on the main thread only
// (where every widget paints); a picture drawn elsewhere (a mail's chart) measures afresh.
struct LineKey {
    QString text;
    QFont font;
    qreal width = 0;
    qreal minimumScale = 1;
    int mode = 0;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.minimumScale, key.mode);
}

// A line shaped once: its glyphs with the baseline at `ascent` below the top.
struct Shaped {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

struct Caches {
    QCache<LineKey, qreal> advances{8192};
    QCache<LineKey, TextLine::Fitted> fits{4096};
    QCache<LineKey, QString> elisions{4096};
    QCache<LineKey, Shaped> shaped{4096};

    void clear()
    {
        advances.clear();
        fits.clear();
        elisions.clear();
        shaped.clear();
    }
};

// The caches when called on the main thread of a running application, else none. They are emptied when the
// application ends, while fonts can still be let go.
Caches* caches()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static Caches* kept = [] {
        static Caches made;
        qAddPostRoutine([] { made.clear(); });
        return &made;
    }();
    return kept;
}

qreal advance(const QString& text, const QFont& font)
{
    Caches* cache = caches();
    if (!cache)
        return QFontMetricsF(font).horizontalAdvance(text);
    const LineKey key{text, font};
    if (const qreal* known = cache->advances.object(key))
        return *known;
    const qreal measured = QFontMetricsF(font).horizontalAdvance(text);
    cache->advances.insert(key, new qreal(measured));
    return measured;
}

TextLine::Fitted
fitAfresh(const QString& text, const QFont& font, qreal width, qreal minimumScale, Qt::TextElideMode mode);

// Whether a line is shaped as QPainter::drawText shapes it when laid out on its own: not so for tabs, breaks and
// other controls (a layout expands or breaks at them), so such a line is drawn as it comes.
bool keepsItsShape(const QString& text)
{
    return std::ranges::none_of(text, [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

Shaped shape(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return {};
    return {layout.glyphRuns(), line.ascent()};
}

QFont scaled(const QFont& font, qreal scale)
{
    QFont result = font;
    if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF() * scale);
    else
        result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    if (font.letterSpacingType() == QFont::AbsoluteSpacing)
        result.setLetterSpacing(QFont::AbsoluteSpacing, font.letterSpacing() * scale);
    return result;
}

} // namespace

QFont TextLine::tracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

qreal TextLine::advance(const QString& text, const QFont& font)
{
    return kestrov::advance(text, font);
}

QString TextLine::elided(const QString& text, const QFont& font, qreal width, Qt::TextElideMode mode)
{
    if (advance(text, font) <= width)
        return text;
    Caches* cache = caches();
    if (!cache)
        return QFontMetricsF(font).elidedText(text, mode, std::max<qreal>(width, 0));
    const LineKey key{text, font, width, 1, int(mode)};
    if (const QString* known = cache->elisions.object(key))
        return *known;
    const QString cut = QFontMetricsF(font).elidedText(text, mode, std::max<qreal>(width, 0));
    cache->elisions.insert(key, new QString(cut));
    return cut;
}

TextLine::Fitted
TextLine::fit(const QString& text, const QFont& font, qreal width, qreal minimumScale, Qt::TextElideMode mode)
{
    Caches* cache = caches();
    if (!cache)
        return fitAfresh(text, font, width, minimumScale, mode);
    const LineKey key{text, font, width, minimumScale, int(mode)};
    if (const Fitted* known = cache->fits.object(key))
        return *known;
    Fitted fitted = fitAfresh(text, font, width, minimumScale, mode);
    cache->fits.insert(key, new Fitted(fitted));
    return fitted;
}

namespace {

TextLine::Fitted
fitAfresh(const QString& text, const QFont& font, qreal width, qreal minimumScale, Qt::TextElideMode mode)
{
    const qreal natural = advance(text, font);
    if (natural <= width || text.isEmpty())
        return {font, text, 1, natural};
    const qreal floor = std::clamp<qreal>(minimumScale, 0.01, 1);
    // Widths do not scale exactly with the size (hinting, rounding), so step down from the estimate until the
    // line fits or the floor is reached.
    qreal scale = std::clamp<qreal>(width > 0 ? width / natural : floor, floor, 1);
    QFont candidate = scaled(font, scale);
    while (scale > floor && advance(text, candidate) > width) {
        scale = std::max(floor, scale - 0.02);
        candidate = scaled(font, scale);
    }
    const QString cut = TextLine::elided(text, candidate, width, mode);
    return {candidate, cut, scale, advance(cut, candidate)};
}

} // namespace

qreal TextLine::baseline(const QRectF& box, const QFont& font, Qt::Alignment vertical)
{
    const QFontMetricsF metrics(font);
    if (vertical & Qt::AlignTop)
        return box.top() + metrics.ascent();
    if (vertical & Qt::AlignBottom)
        return box.bottom() - metrics.descent();
    if (vertical & Qt::AlignBaseline)
        return box.bottom();
    return box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
}

void TextLine::drawAtBaseline(
    QPainter& painter, const QPointF& origin, const QString& text, const QFont& font, const QColor& color)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    Caches* cache = caches();
    if (!cache || text.isEmpty() || painter.layoutDirection() != Qt::LeftToRight || !keepsItsShape(text)) {
        painter.drawText(origin, text);
        painter.restore();
        return;
    }
    const LineKey key{text, font};
    Shaped* line = cache->shaped.object(key);
    if (!line) {
        line = new Shaped(shape(text, font));
        cache->shaped.insert(key, line);
    }
    const QPointF top(origin.x(), origin.y() - line->ascent);
    for (const QGlyphRun& run : line->runs)
        painter.drawGlyphRun(top, run);
    painter.restore();
}

TextLine::Placed TextLine::place(const QRectF& box,
                                 const QString& text,
                                 const QFont& font,
                                 Qt::Alignment alignment,
                                 qreal minimumScale,
                                 Qt::TextElideMode mode)
{
    Fitted line = fit(text, font, box.width(), minimumScale, mode);
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.center().x() - line.width / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - line.width;
    const QPointF origin(x, baseline(box, line.font, alignment));
    return {std::move(line), origin};
}

TextLine::Fitted TextLine::draw(QPainter& painter,
                                const QRectF& box,
                                const QString& text,
                                const QFont& font,
                                const QColor& color,
                                Qt::Alignment alignment,
                                qreal minimumScale,
                                Qt::TextElideMode mode)
{
    Placed placed = place(box, text, font, alignment, minimumScale, mode);
    drawAtBaseline(painter, placed.origin, placed.line.text, placed.line.font, color);
    return std::move(placed.line);
}

} // namespace kestrov
