#include "views/LineLimitedText.h"

#include "design/paint/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrov {

LineLimitedText::LineLimitedText(const QFont& font, const QColor& color, int maximumLines, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color)
    , m_maximumLines(std::max(maximumLines, 1))
{
    setFont(font);
    // The text wraps to whatever width it is given rather than asking for the width of its one long line.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void LineLimitedText::setExtraLineSpacing(qreal pixels)
{
    if (pixels == m_extraLineSpacing)
        return;
    m_extraLineSpacing = pixels;
    updateGeometry();
    update();
}

void LineLimitedText::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void LineLimitedText::setElidesInTheMiddle(bool middle)
{
    m_middle = middle;
    updateGeometry();
    update();
}

void LineLimitedText::setLineAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QStringList LineLimitedText::lines(qreal width) const
{
    return m_middle ? wrapMiddle(m_text, m_font, width, m_maximumLines) : wrap(m_text, m_font, width, m_maximumLines);
}

QStringList LineLimitedText::wrapMiddle(const QString& text, const QFont& font, qreal width, int maximumLines)
{
    const auto fits = [&](const QString& candidate) {
        return wrap(candidate, font, width, maximumLines + 1).size() <= maximumLines;
    };
    if (fits(text))
        return wrap(text, font, width, maximumLines);
    // The most characters kept, half from each end, that still fit.
    const auto around = [&](qsizetype kept) {
        const qsizetype head = (kept + 1) / 2;
        return text.left(head) + QChar(0x2026) + text.right(kept - head);
    };
    qsizetype low = 0;
    qsizetype high = text.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(around(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return wrap(around(low), font, width, maximumLines);
}

QStringList LineLimitedText::wrap(const QString& text, const QFont& font, qreal width, int maximumLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (out.size() + 1 == maximumLines) {
            // The last line allowed takes everything left, cut to fit.
            const QString rest = text.mid(line.textStart()).simplified();
            out.append(TextLine::elided(rest, font, width, Qt::ElideRight));
            break;
        }
        out.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

qreal LineLimitedText::linesHeight(qsizetype lineCount, const QFont& font, qreal extra)
{
    if (lineCount <= 0)
        return 0;
    return QFontMetricsF(font).lineSpacing() * qreal(lineCount) + extra * qreal(lineCount - 1);
}

void LineLimitedText::draw(QPainter& painter,
                           const QPointF& topLeft,
                           const QStringList& lines,
                           const QFont& font,
                           const QColor& color,
                           qreal extra)
{
    const QFontMetricsF metrics(font);
    qreal baseline = topLeft.y() + metrics.ascent();
    for (const QString& line : lines) {
        TextLine::drawAtBaseline(painter, QPointF(topLeft.x(), baseline), line, font, color);
        baseline += metrics.lineSpacing() + extra;
    }
}

int LineLimitedText::heightForWidth(int width) const
{
    return int(std::ceil(linesHeight(lines(width).size(), m_font, m_extraLineSpacing)));
}

QSize LineLimitedText::sizeHint() const
{
    const qreal natural = QFontMetricsF(m_font).horizontalAdvance(m_text);
    const int width = int(std::ceil(natural));
    return {width, heightForWidth(std::max(width, 1))};
}

QSize LineLimitedText::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

void LineLimitedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QStringList shown = lines(width());
    if (!(m_alignment & Qt::AlignRight)) {
        draw(painter, QPointF(0, 0), shown, m_font, m_color, m_extraLineSpacing);
        return;
    }
    const QFontMetricsF metrics(m_font);
    qreal top = 0;
    for (const QString& line : shown) {
        draw(painter, QPointF(width() - metrics.horizontalAdvance(line), top), {line}, m_font, m_color, 0);
        top += metrics.lineSpacing() + m_extraLineSpacing;
    }
}

} // namespace kestrov
