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

QStringList LineLimitedText::lines(qreal width) const
{
    return wrap(m_text, m_font, width, m_maximumLines);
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

int LineLimitedText::heightForWidth(int width) const
{
    return int(std::ceil(QFontMetricsF(m_font).lineSpacing() * lines(width).size()));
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
    const QFontMetricsF metrics(m_font);
    qreal baseline = metrics.ascent();
    for (const QString& line : lines(width())) {
        TextLine::drawAtBaseline(painter, QPointF(0, baseline), line, m_font, m_color);
        baseline += metrics.lineSpacing();
    }
}

} // namespace kestrov
