#include "screens/story/ODStoryTimelineRow.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal lineSpacing = 1;
constexpr qreal textLeft = ODStoryTimelineRow::dotSide + ODStoryTimelineRow::columnSpacing;

QFont timeFont()
{
    return ODFont::mono(9.5);
}

QFont titleFont()
{
    return ODFont::title(11.5, QFont::Medium);
}

QFont detailFont()
{
    return ODFont::title(10.5, QFont::Medium);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

ODStoryTimelineRow::ODStoryTimelineRow(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setOverhang(QMargins(haloRoom, haloRoom, haloRoom, haloRoom));
}

QStringList ODStoryTimelineRow::detailLinesFor(qreal width) const
{
    const QString& detail = m_value.item.detail;
    if (detail.isEmpty())
        return {};
    QString flowing = detail;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, detailFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int index = 0; index < detailLines; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(width, 1));
        const bool last = index == detailLines - 1;
        const QString rest = flowing.mid(line.textStart());
        if (last && line.textStart() + line.textLength() < flowing.size()) {
            QString tail = rest;
            tail.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << TextLine::elided(tail, detailFont(), width, Qt::ElideRight);
        } else {
            lines << flowing.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return lines;
}

int ODStoryTimelineRow::heightForWidth(int width) const
{
    const qreal text = lineHeight(timeFont()) + lineSpacing + lineHeight(titleFont())
        + qreal(detailLinesFor(width - textLeft).size()) * (lineSpacing + lineHeight(detailFont()))
        + (m_value.isLast ? 0 : spaceBelow);
    const qreal marker = dotSide + (m_value.isLast ? 0 : connectorMinimum);
    return int(std::ceil(std::max(text, marker)));
}

QSize ODStoryTimelineRow::sizeHint() const
{
    return QSize(280, heightForWidth(280));
}

QSize ODStoryTimelineRow::minimumSizeHint() const
{
    return QSize(int(textLeft) + 60, heightForWidth(280));
}

void ODStoryTimelineRow::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_value.item.color;
    const QPointF centre(box.left() + dotSide / 2, box.top() + dotSide / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ODColor::withOpacity(color, haloOpacity));
    painter.drawEllipse(centre, haloSide / 2, haloSide / 2);
    painter.setBrush(color);
    painter.drawEllipse(centre, dotSide / 2, dotSide / 2);
    if (!m_value.isLast) {
        const QRectF connector(centre.x() - 0.5, box.top() + dotSide, 1, box.height() - dotSide);
        painter.fillRect(connector, ODColor::withOpacity(ODColor::hairline, 0.6));
    }
    painter.restore();

    const qreal left = box.left() + textLeft;
    const qreal width = box.right() - left;
    qreal top = box.top();
    TextLine::draw(painter, QRectF(left, top, width, lineHeight(timeFont())), m_value.item.time, timeFont(),
                   ODColor::textFaint, Qt::AlignLeft | Qt::AlignTop);
    top += lineHeight(timeFont()) + lineSpacing;
    QString title = m_value.item.title;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    TextLine::draw(painter, QRectF(left, top, width, lineHeight(titleFont())), title, titleFont(), ODColor::textData,
                   Qt::AlignLeft | Qt::AlignTop);
    top += lineHeight(titleFont());
    for (const QString& line : detailLinesFor(width)) {
        top += lineSpacing;
        TextLine::draw(painter, QRectF(left, top, width, lineHeight(detailFont())), line, detailFont(),
                       ODColor::textTertiary, Qt::AlignLeft | Qt::AlignTop);
        top += lineHeight(detailFont());
    }
}

} // namespace kestrov
