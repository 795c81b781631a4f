#include "screens/terminal/ODTerminalStripIdentity.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr qreal lineSpacing = 2;
constexpr qreal pieceSpacing = 6;
const QString separator = QStringLiteral("·");

QFont titleFont()
{
    return TextLine::tracked(ODFont::title(13, QFont::Bold), 2.08);
}

QFont lineFont()
{
    return ODFont::mono(10.5);
}

qreal advance(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

ODTerminalStripIdentity::ODTerminalStripIdentity(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-identity"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ODTerminalStripIdentity::sizeHint() const
{
    const QFont line = lineFont();
    const qreal natural = std::max(advance(QStringLiteral("TERMINAL"), titleFont()),
                                   advance(m_value.serverName, line) + advance(separator, line)
                                       + advance(m_value.destination, line) + 2 * pieceSpacing);
    const int width = std::clamp(int(std::ceil(natural)), minimumWidth, maximumWidth);
    return {width, int(std::ceil(lineHeight(titleFont()) + lineSpacing + lineHeight(line)))};
}

QSize ODTerminalStripIdentity::minimumSizeHint() const
{
    return {minimumWidth, sizeHint().height()};
}

std::pair<QString, QString> ODTerminalStripIdentity::shownTexts(qreal width) const
{
    const QFont line = lineFont();
    const qreal room = std::max<qreal>(0, width - advance(separator, line) - 2 * pieceSpacing);
    const qreal name = advance(m_value.serverName, line);
    const qreal destination = advance(m_value.destination, line);
    if (name + destination <= room)
        return {m_value.serverName, m_value.destination};
    // Each side gets half the room; a side that needs less leaves the rest to the other.
    qreal nameRoom = room / 2;
    if (name < nameRoom)
        nameRoom = name;
    else if (destination < room / 2)
        nameRoom = room - destination;
    return {TextLine::elided(m_value.serverName, line, nameRoom, Qt::ElideMiddle),
            TextLine::elided(m_value.destination, line, room - nameRoom, Qt::ElideMiddle)};
}

void ODTerminalStripIdentity::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont title = titleFont();
    const QFont line = lineFont();
    const qreal top = box.top() + (box.height() - sizeHint().height()) / 2.0;
    TextLine::drawAtBaseline(painter, {box.left(), top + QFontMetricsF(title).ascent()}, QStringLiteral("TERMINAL"),
                             title, ODColor::text);
    const qreal baseline = top + lineHeight(title) + lineSpacing + QFontMetricsF(line).ascent();
    const auto [name, destination] = shownTexts(box.width());
    qreal x = box.left();
    TextLine::drawAtBaseline(painter, {x, baseline}, name, line, ODColor::textSecondary);
    x += advance(name, line) + pieceSpacing;
    TextLine::drawAtBaseline(painter, {x, baseline}, separator, line, ODColor::textDim);
    x += advance(separator, line) + pieceSpacing;
    TextLine::drawAtBaseline(painter, {x, baseline}, destination, line, ODColor::textTertiary);
}

} // namespace kestrov
