#include "screens/hardware/ODSensorsColumnView.h"

#include "design/components/ODBar.h"
#include "design/components/ODDualBar.h"
#include "design/motion/MotionClock.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

// Thermals: blocks 10 apart, lines 7 apart, a 120-pixel label slot, the bar, a 44-pixel figure slot.
constexpr qreal blockGap = 10;
constexpr qreal thermalGap = 7;
constexpr qreal labelSlot = 120;
constexpr qreal valueSlot = 44;
constexpr qreal thermalSpacing = 10;
// Disks: rows 9 apart, the bars 3 under the line, 2 of room under the bars.
constexpr qreal diskGap = 9;
constexpr qreal diskBarGap = 3;
constexpr qreal diskBottom = 2;
constexpr qreal diskMinimumGap = 6;
// Loads: large figures 14 apart, server lines 8 apart, the footer 12 under the content.
constexpr qreal loadSpacing = 14;
constexpr qreal loadBlockGap = 8;
constexpr qreal footerGap = 12;

QFont rowFont()
{
    return ODFont::mono(10.5);
}

QFont serverLabelFont()
{
    return TextLine::tracked(ODFont::title(8.5, QFont::DemiBold), 1.53);
}

QFont largeFigureFont()
{
    return ODFont::mono(21);
}

QFont largeLabelFont()
{
    return ODFont::title(9, QFont::DemiBold);
}

QFont loadServerFont()
{
    return ODFont::title(9.5, QFont::DemiBold);
}

QFont loadLineFont()
{
    return ODFont::mono(12.5);
}

QFont footerFont()
{
    return ODFont::title(10.5, QFont::Medium);
}

QFont emptyFont()
{
    return ODFont::title(11, QFont::Medium);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

QString thermalKey(const ODThermalBlock& block, const ODThermalLine& line)
{
    return block.serverName + QChar(0x1f) + line.label;
}

QString diskKey(qsizetype position, char side)
{
    return QString::number(position) + QLatin1Char(side);
}

// Draws `text` in `box` and returns the box's bottom.
qreal drawLine(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, const QColor& color)
{
    TextLine::draw(painter, box, text, font, color);
    return box.bottom();
}

} // namespace

ODSensorsColumnView::ODSensorsColumnView(Kind kind, QWidget* parent)
    : ODPaintedWidget(parent)
    , m_kind(kind)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ODSensorsColumnView::setModel(const ODSensorsRowModel& model, const QString& capturedText)
{
    if (model == m_model && capturedText == m_captured)
        return;
    m_model = model;
    m_captured = capturedText;
    QHash<QString, double> targets;
    if (m_kind == Kind::thermals) {
        for (const ODThermalBlock& block : model.thermals) {
            for (const ODThermalLine& line : block.lines)
                targets.insert(thermalKey(block, line), line.fraction);
        }
    } else if (m_kind == Kind::disks) {
        for (qsizetype i = 0; i < model.disks.size(); ++i) {
            targets.insert(diskKey(i, 'r'), model.disks[i].readFraction);
            targets.insert(diskKey(i, 'w'), model.disks[i].writeFraction);
        }
    }
    m_glide.setTargets(targets, MotionClock::now());
    updateGeometry();
    follow([this](qint64 now) { return m_glide.isMoving(now); });
}

bool ODSensorsColumnView::isEmpty() const
{
    switch (m_kind) {
    case Kind::thermals:
        return m_model.thermals.isEmpty();
    case Kind::disks:
        return m_model.disks.isEmpty();
    case Kind::loads:
        return m_model.loads.isEmpty();
    }
    return true;
}

QString ODSensorsColumnView::emptyText() const
{
    switch (m_kind) {
    case Kind::thermals:
        return QStringLiteral("No CPU temperature sensors reported");
    case Kind::disks:
        return QStringLiteral("No disk I/O sensors reported");
    case Kind::loads:
        return QStringLiteral("No load average reported");
    }
    return {};
}

qreal ODSensorsColumnView::contentHeight() const
{
    if (isEmpty())
        return lineHeight(emptyFont());
    qreal total = 0;
    if (m_kind == Kind::thermals) {
        for (const ODThermalBlock& block : m_model.thermals) {
            if (total > 0)
                total += blockGap;
            if (block.serverLabel)
                total += lineHeight(serverLabelFont()) + thermalGap;
            total += block.lines.size() * lineHeight(rowFont()) + (block.lines.size() - 1) * thermalGap;
        }
        return total;
    }
    if (m_kind == Kind::disks) {
        const qreal row = lineHeight(rowFont()) + diskBarGap + ODDualBar::barHeight + diskBottom;
        return m_model.disks.size() * row + (m_model.disks.size() - 1) * diskGap;
    }
    return loadsHeight() + footerGap + lineHeight(footerFont());
}

qreal ODSensorsColumnView::loadsHeight() const
{
    if (m_model.singleLoad)
        return lineHeight(largeFigureFont()) + 2 + lineHeight(largeLabelFont());
    const qreal block = lineHeight(loadServerFont()) + 3 + lineHeight(loadLineFont());
    return m_model.loads.size() * block + (m_model.loads.size() - 1) * loadBlockGap;
}

QSize ODSensorsColumnView::sizeHint() const
{
    return {200, int(std::ceil(contentHeight()))};
}

QSize ODSensorsColumnView::minimumSizeHint() const
{
    return {60, int(std::ceil(contentHeight()))};
}

void ODSensorsColumnView::paintComponent(QPainter& painter, const QRectF& box) const
{
    if (isEmpty()) {
        TextLine::draw(painter, box, emptyText(), emptyFont(), ODColor::textTertiary, Qt::AlignCenter);
        return;
    }
    const qint64 now = MotionClock::now();
    switch (m_kind) {
    case Kind::thermals:
        paintThermals(painter, box, now);
        break;
    case Kind::disks:
        paintDisks(painter, box, now);
        break;
    case Kind::loads:
        paintLoads(painter, box);
        break;
    }
}

void ODSensorsColumnView::paintThermals(QPainter& painter, const QRectF& box, qint64 now) const
{
    const QFont font = rowFont();
    const qreal line = lineHeight(font);
    qreal y = box.top();
    for (const ODThermalBlock& block : m_model.thermals) {
        if (y > box.top())
            y += blockGap;
        if (block.serverLabel) {
            y = drawLine(painter, QRectF(box.left(), y, box.width(), lineHeight(serverLabelFont())), *block.serverLabel,
                         serverLabelFont(), ODColor::textDim)
                + thermalGap;
        }
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            const ODThermalLine& reading = block.lines[i];
            if (i > 0)
                y += thermalGap;
            const QRectF row(box.left(), y, box.width(), line);
            TextLine::draw(painter, QRectF(row.left(), y, std::min(labelSlot, row.width()), line), reading.label, font,
                           ODColor::textTertiary);
            const QRectF value(row.right() - valueSlot, y, valueSlot, line);
            TextLine::draw(painter, value, reading.valueText, font, reading.tint, Qt::AlignRight | Qt::AlignVCenter);
            const qreal barLeft = row.left() + labelSlot + thermalSpacing;
            const qreal barWidth = std::max<qreal>(0, value.left() - thermalSpacing - barLeft);
            const QRectF bar(barLeft, row.center().y() - 2, barWidth, 4);
            const double fraction = m_glide.value(thermalKey(block, reading), now);
            ODBar::paint(painter, bar, ODBar::shownFraction(fraction), reading.tint, ODColor::track);
            y += line;
        }
    }
}

void ODSensorsColumnView::paintDisks(QPainter& painter, const QRectF& box, qint64 now) const
{
    const QFont font = rowFont();
    const QFontMetricsF metrics(font);
    const qreal line = lineHeight(font);
    qreal y = box.top();
    for (qsizetype i = 0; i < m_model.disks.size(); ++i) {
        const ODDiskLine& disk = m_model.disks[i];
        if (i > 0)
            y += diskGap;
        const qreal ratesWidth = std::min(metrics.horizontalAdvance(disk.ratesText), box.width());
        const QRectF rates(box.right() - ratesWidth, y, ratesWidth, line);
        TextLine::draw(painter, rates, disk.ratesText, font, ODColor::textTertiary, Qt::AlignRight | Qt::AlignVCenter);
        const QRectF name(box.left(), y, std::max<qreal>(0, rates.left() - diskMinimumGap - box.left()), line);
        TextLine::draw(painter, name, disk.name, font, ODColor::textData, Qt::AlignLeft | Qt::AlignVCenter, 1,
                       Qt::ElideMiddle);
        y += line + diskBarGap;
        ODDualBar::paint(painter, QRectF(box.left(), y, box.width(), ODDualBar::barHeight),
                         {m_glide.value(diskKey(i, 'r'), now), m_glide.value(diskKey(i, 'w'), now)});
        y += ODDualBar::barHeight + diskBottom;
    }
}

void ODSensorsColumnView::paintLoads(QPainter& painter, const QRectF& box) const
{
    qreal y = box.top();
    if (m_model.singleLoad) {
        const QList<QString>& figures = m_model.loads.first().figures;
        qreal x = box.left();
        for (qsizetype i = 0; i < figures.size(); ++i) {
            const QFontMetricsF figure(largeFigureFont());
            const qreal width = std::max(
                figure.horizontalAdvance(figures[i]),
                QFontMetricsF(largeLabelFont()).horizontalAdvance(SensorsRowFigures::loadLabels[std::size_t(i)]));
            const QRectF value(x, y, width, lineHeight(largeFigureFont()));
            TextLine::draw(painter, value, figures[i], largeFigureFont(), SensorsRowFigures::loadColor(i));
            TextLine::draw(painter, QRectF(x, value.bottom() + 2, width, lineHeight(largeLabelFont())),
                           SensorsRowFigures::loadLabels[std::size_t(i)], largeLabelFont(), ODColor::textDim);
            x += width + loadSpacing;
        }
    } else {
        for (qsizetype i = 0; i < m_model.loads.size(); ++i) {
            const ODLoadBlock& block = m_model.loads[i];
            if (i > 0)
                y += loadBlockGap;
            y = drawLine(painter, QRectF(box.left(), y, box.width(), lineHeight(loadServerFont())), block.serverName,
                         loadServerFont(), ODColor::textTertiary)
                + 3;
            y = drawLine(painter, QRectF(box.left(), y, box.width(), lineHeight(loadLineFont())),
                         block.figures.join(QStringLiteral(" · ")), loadLineFont(), ODColor::teal);
        }
    }
    const qreal footer = box.top() + loadsHeight() + footerGap;
    drawLine(painter, QRectF(box.left(), footer, box.width(), lineHeight(footerFont())), m_captured, footerFont(),
             ODColor::textTertiary);
}

} // namespace kestrov
