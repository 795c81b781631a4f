#include "screens/terminal/ODTerminalIdlePlaceholder.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/Glow.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/terminal/ODTerm.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace kestrov {

namespace {

constexpr qreal spacing = 10;

QFont titleFont()
{
    return ODFont::title(13, QFont::DemiBold);
}
QFont lineFont()
{
    return ODFont::mono(10.5);
}
QFont hintFont()
{
    return ODFont::title(11, QFont::Medium);
}
QFont failureFont()
{
    return ODFont::mono(10.5);
}

qreal lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

ODTerminalIdlePlaceholder::ODTerminalIdlePlaceholder(QWidget* parent)
    : ODValueView(Value(), parent)
{
    setObjectName(QStringLiteral("terminal-idle-placeholder"));
}

QString ODTerminalIdlePlaceholder::sshLine(const ServerConfig& server)
{
    return QStringLiteral("ssh -tt ") + server.user + u'@' + server.host + QStringLiteral(" · port ")
        + QString::number(server.port);
}

QString ODTerminalIdlePlaceholder::shownSSHLine() const
{
    return TextLine::elided(m_value.sshLine, lineFont(), std::max<qreal>(0, width() - 2 * padding), Qt::ElideMiddle);
}

QStringList ODTerminalIdlePlaceholder::failureLines() const
{
    const qreal inner = std::max<qreal>(0, width() - 2 * padding);
    return LineLimitedText::wrap(m_value.failure, failureFont(), std::min(failureWidth, inner),
                                 std::numeric_limits<int>::max());
}

void ODTerminalIdlePlaceholder::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box, ODTerm::surface);
    const QRectF inner = box.adjusted(padding, padding, -padding, -padding);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;

    const qreal symbolSide = SymbolIcons::sideForPointSize(26);
    const qreal wrapWidth = std::min(hintWidth, inner.width());
    const QRectF hintBounds = QFontMetricsF(hintFont())
                                  .boundingRect(QRectF(0, 0, wrapWidth, 10000), Qt::AlignHCenter | Qt::TextWordWrap,
                                                QString::fromLatin1(hint));
    const QStringList failure = failureLines();
    const qreal failureHeight = LineLimitedText::linesHeight(failure.size(), failureFont(), 0);
    const qreal total = symbolSide + spacing + lineHeight(titleFont()) + spacing + lineHeight(lineFont()) + spacing
        + (failure.isEmpty() ? 0 : failureHeight + spacing) + hintBounds.height();
    qreal y = inner.center().y() - total / 2;

    const QRectF symbol(inner.center().x() - symbolSide / 2, y, symbolSide, symbolSide);
    QPainterPath halo;
    halo.addEllipse(symbol.adjusted(symbolSide * 0.2, symbolSide * 0.2, -symbolSide * 0.2, -symbolSide * 0.2));
    Glow::drawPath(painter, halo, ODColor::withOpacity(ODColor::violet, 0.5), 12);
    SymbolIcons::paint(painter, u"apple.terminal", symbol, ODColor::withOpacity(ODColor::violet, 0.8), QFont::Light);
    y += symbolSide + spacing;

    TextLine::draw(painter, QRectF(inner.left(), y, inner.width(), lineHeight(titleFont())),
                   QStringLiteral("Session Idle"), titleFont(), ODColor::textSecondary, Qt::AlignCenter);
    y += lineHeight(titleFont()) + spacing;
    TextLine::draw(painter, QRectF(inner.left(), y, inner.width(), lineHeight(lineFont())), m_value.sshLine, lineFont(),
                   ODColor::textDim, Qt::AlignCenter, 1, Qt::ElideMiddle);
    y += lineHeight(lineFont()) + spacing;

    const qreal failureLine = QFontMetricsF(failureFont()).lineSpacing();
    for (const QString& line : failure) {
        TextLine::draw(painter, QRectF(inner.left(), y, inner.width(), failureLine), line, failureFont(), ODColor::red,
                       Qt::AlignCenter);
        y += failureLine;
    }
    if (!failure.isEmpty())
        y += spacing;

    painter.setFont(hintFont());
    painter.setPen(ODColor::textDim);
    painter.drawText(QRectF(inner.center().x() - wrapWidth / 2, y, wrapWidth, hintBounds.height() + 1),
                     Qt::AlignHCenter | Qt::TextWordWrap, QString::fromLatin1(hint));
}

} // namespace kestrov
