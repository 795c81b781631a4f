#include "screens/usage/ODUsageStudentCard.h"

#include "design/components/ODBar.h"
#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/motion/MotionClock.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/surfaces/ODGlass.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODAvatar.h"
#include "screens/usage/ODUsageSourceLine.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal radius = 16;
constexpr qreal paddingX = 17;
constexpr qreal paddingY = 15;
constexpr qreal columnGap = 10;
constexpr qreal avatarSize = 88;
constexpr qreal initialsSize = 34;
constexpr qreal headerGap = 13;
constexpr qreal barHeight = 4;
constexpr qreal cellGap = 6;
constexpr qreal noticePaddingX = 11;
constexpr qreal noticePaddingY = 10;
const QString noticeText
    = QStringLiteral("The server returned this account with no processes, logins, commands, or connection sources.");

QFont fullNameFont()
{
    return ODFont::title(15, QFont::DemiBold);
}
QFont bareNameFont()
{
    return ODFont::mono(15);
}
QFont usernameFont()
{
    return ODFont::mono(11);
}
QFont metaFont()
{
    return ODFont::mono(10);
}
QFont chipFont()
{
    return ODFont::title(9, QFont::Medium);
}
QFont smallMono()
{
    return ODFont::mono(9.5);
}
QFont cellLabelFont()
{
    return TextLine::tracked(ODFont::title(8, QFont::DemiBold), 1.6);
}
QFont cellValueFont()
{
    return ODFont::mono(12);
}
QFont commandLabelFont()
{
    return TextLine::tracked(ODFont::title(8, QFont::DemiBold), 1.6);
}
QFont commandFont()
{
    return ODFont::mono(10);
}
QFont noticeTitleFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
}
QFont noticeFont()
{
    return ODFont::title(11, QFont::Medium);
}

qreal lineHeight(const QFont& font)
{
    return std::ceil(QFontMetricsF(font).height());
}

qreal advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal cellHeight()
{
    return 7 + lineHeight(cellLabelFont()) + 3 + lineHeight(cellValueFont()) + 7;
}

qreal commandHeight()
{
    return 7 + lineHeight(commandFont()) + 7;
}

// The notice's text laid out in `width`; its height when `painter` is none.
qreal layoutNotice(qreal width, QPainter* painter = nullptr, QPointF origin = {})
{
    QTextLayout layout(noticeText, noticeFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter) {
        painter->setPen(ODColor::textTertiary);
        layout.draw(painter, origin);
    }
    return std::ceil(height);
}

qreal noticeHeight(qreal width)
{
    return noticePaddingY + lineHeight(noticeTitleFont()) + 4 + layoutNotice(width - 2 * noticePaddingX)
        + noticePaddingY;
}

bool showsMeta(const ODUsageCardFigures& figures)
{
    return figures.seenLabel || figures.loginText;
}

qreal headerTextHeight(const ODUsageCardFigures& figures)
{
    qreal height = lineHeight(figures.usernameLine ? fullNameFont() : bareNameFont());
    if (figures.usernameLine)
        height += 3 + lineHeight(usernameFont());
    if (showsMeta(figures))
        height += 3 + 1 + lineHeight(metaFont());
    return height;
}

qreal bodyHeight(const ODUsageCardFigures& figures, qreal width)
{
    qreal height = std::max(avatarSize, headerTextHeight(figures));
    if (!figures.hasTelemetry)
        return height + columnGap + noticeHeight(width);
    height += columnGap + lineHeight(smallMono()) + 3 + barHeight;
    height += columnGap + cellHeight();
    if (figures.source)
        height += columnGap + ODUsageSourceLine::lineHeight();
    height += columnGap + commandHeight();
    if (figures.lastSeenText)
        height += columnGap + lineHeight(smallMono());
    return height;
}

void paintHeader(QPainter& painter, const QRectF& box, const ODUsageCardFigures& figures)
{
    // The state chip at the right, at its natural width.
    const qreal chipWidth = advance(chipFont(), figures.state.label) + 16;
    const qreal chipHeight = lineHeight(chipFont()) + 4;
    const QRectF chip(box.right() - chipWidth, box.top(), chipWidth, chipHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ODColor::withOpacity(figures.state.color, 0.33), 1));
    painter.drawPath(ContinuousShape::capsule(chip.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.restore();
    TextLine::draw(painter, chip, figures.state.label, chipFont(), figures.state.color, Qt::AlignCenter);

    const qreal left = box.left() + avatarSize + headerGap;
    const qreal width = std::max<qreal>(0, chip.left() - 6 - left);
    qreal y = box.top();
    const QFont nameFont = figures.usernameLine ? fullNameFont() : bareNameFont();
    TextLine::draw(painter, QRectF(left, y, width, lineHeight(nameFont)), figures.title, nameFont, ODColor::textBright);
    y += lineHeight(nameFont);
    if (figures.usernameLine) {
        y += 3;
        TextLine::draw(painter, QRectF(left, y, width, lineHeight(usernameFont())), *figures.usernameLine,
                       usernameFont(), ODColor::textTertiary);
        y += lineHeight(usernameFont());
    }
    if (showsMeta(figures)) {
        y += 3 + 1;
        const QRectF line(left, y, width, lineHeight(metaFont()));
        qreal x = line.left();
        if (figures.seenLabel) {
            TextLine::draw(painter, QRectF(x, line.top(), line.right() - x, line.height()), *figures.seenLabel,
                           metaFont(), figures.seenColor);
            x += advance(metaFont(), *figures.seenLabel) + 5;
        }
        if (figures.seenLabel && figures.loginText) {
            TextLine::draw(painter, QRectF(x, line.top(), line.right() - x, line.height()), QStringLiteral("·"),
                           metaFont(), ODColor::textDim);
            x += advance(metaFont(), QStringLiteral("·")) + 5;
        }
        if (figures.loginText)
            TextLine::draw(painter, QRectF(x, line.top(), std::max<qreal>(0, line.right() - x), line.height()),
                           *figures.loginText, metaFont(), ODColor::textTertiary);
    }
}

void paintCells(QPainter& painter, const QRectF& row, const QList<ODRunStatCell>& cells)
{
    const qsizetype count = std::max<qsizetype>(1, cells.size());
    const qreal width = (row.width() - cellGap * qreal(count - 1)) / qreal(count);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QRectF cell(row.left() + qreal(i) * (width + cellGap), row.top(), width, row.height());
        ODGlass{10, true}.paint(painter, ODGlass::insideEdge(cell));
        const QRectF inner = cell.adjusted(8, 7, -8, -7);
        TextLine::draw(painter, QRectF(inner.left(), inner.top(), inner.width(), lineHeight(cellLabelFont())),
                       cells[i].id, cellLabelFont(), ODColor::textTertiary);
        TextLine::draw(painter,
                       QRectF(inner.left(), inner.top() + lineHeight(cellLabelFont()) + 3, inner.width(),
                              lineHeight(cellValueFont())),
                       cells[i].value, cellValueFont(), cells[i].color, Qt::AlignLeft | Qt::AlignVCenter, 0.7);
    }
}

void paintCommand(QPainter& painter, const QRectF& box, const std::optional<ODUsageCommand>& command)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(box, 9), ODColor::well);
    painter.restore();
    const QRectF inner = box.adjusted(10, 7, -10, -7);
    if (!command) {
        TextLine::draw(painter, inner, QStringLiteral("no commands recorded"), commandFont(), ODColor::textDim);
        return;
    }
    const QString label = command->running ? QStringLiteral("RUNNING") : QStringLiteral("LAST RAN");
    TextLine::draw(painter, inner, label, commandLabelFont(),
                   command->running ? ODColor::green : ODColor::textTertiary);
    const qreal left = inner.left() + advance(commandLabelFont(), label) + 7;
    TextLine::draw(painter, QRectF(left, inner.top(), std::max<qreal>(0, inner.right() - left), inner.height()),
                   command->text, commandFont(), command->running ? ODColor::tealSoft : ODColor::textTertiary);
}

void paintNotice(QPainter& painter, const QRectF& box)
{
    ODGlass{12, true}.paint(painter, ODGlass::insideEdge(box));
    const QRectF inner = box.adjusted(noticePaddingX, noticePaddingY, -noticePaddingX, -noticePaddingY);
    TextLine::draw(painter, QRectF(inner.left(), inner.top(), inner.width(), lineHeight(noticeTitleFont())),
                   QStringLiteral("NO TELEMETRY REPORTED"), noticeTitleFont(), ODColor::textDim);
    layoutNotice(inner.width(), &painter, QPointF(inner.left(), inner.top() + lineHeight(noticeTitleFont()) + 4));
}

} // namespace

ODUsageStudentCard::ODUsageStudentCard(const ODStudentDirectory& directory, QWidget* parent)
    : ODControl(parent)
    , m_directory(directory)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void ODUsageStudentCard::setFigures(const ODUsageCardFigures& figures)
{
    if (figures == m_figures && m_shown)
        return;
    const bool heightMayChange = !m_shown || figures.hasTelemetry != m_figures.hasTelemetry
        || figures.source.has_value() != m_figures.source.has_value()
        || figures.lastSeenText.has_value() != m_figures.lastSeenText.has_value()
        || figures.usernameLine.has_value() != m_figures.usernameLine.has_value()
        || showsMeta(figures) != showsMeta(m_figures);
    if (!m_shown) {
        m_bar.jumpTo(figures.barFraction);
    } else if (figures.barFraction != m_bar.target()) {
        m_bar.setTarget(figures.barFraction, Motion::easeInOut(barGlideMs / 1000.0), MotionClock::now());
        followMotion();
    }
    m_shown = true;
    m_figures = figures;
    m_pictureValid = false;
    setToolTip(PlainToolTip::from(figures.toolTip));
    setAccessibleName(figures.title);
    setAccessibleDescription(figures.state.label);
    if (heightMayChange)
        updateGeometry();
    update();
}

void ODUsageStudentCard::appear()
{
    m_appearance.jumpTo(0);
    m_appearance.setTarget(1, Motion::easeOut(appearMs / 1000.0), MotionClock::now());
    followMotion();
}

void ODUsageStudentCard::followMotion()
{
    MotionClock::transitions().subscribe(this, [this] {
        update();
        const qint64 now = MotionClock::now();
        if (!m_bar.isMoving(now) && !m_press.isMoving(now) && !m_appearance.isMoving(now))
            MotionClock::transitions().unsubscribe(this);
    });
    update();
}

QSize ODUsageStudentCard::sizeHint() const
{
    return {380, heightForWidth(380)};
}

QSize ODUsageStudentCard::minimumSizeHint() const
{
    return {int(2 * paddingX + avatarSize), int(2 * paddingY + avatarSize)};
}

int ODUsageStudentCard::heightForWidth(int width) const
{
    return int(std::ceil(2 * paddingY + bodyHeight(m_figures, width - 2 * paddingX)));
}

bool ODUsageStudentCard::event(QEvent* event)
{
    const bool handled = ODControl::event(event);
    if (m_press.follow(isDown(), MotionClock::now()))
        followMotion();
    return handled;
}

void ODUsageStudentCard::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    ODControl::keyPressEvent(event);
}

bool ODUsageStudentCard::hitButton(const QPoint& pos) const
{
    return ContinuousShape::roundedRect(QRectF(rect()), radius).contains(pos);
}

void ODUsageStudentCard::paintEvent(QPaintEvent*)
{
    const qint64 now = MotionClock::now();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double appearance = m_appearance.value(now);
    painter.setOpacity(appearance);
    painter.translate(0, -12 * (1 - appearance));
    m_press.apply(painter, QRectF(rect()), now);
    if (m_bar.isMoving(now)) {
        m_pictureValid = false;
        paintCard(painter, now);
    } else {
        painter.drawImage(QPointF(0, 0), picture(now));
    }
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter,
                                     ContinuousShape::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius));
}

const QImage& ODUsageStudentCard::picture(qint64 now)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_pictureValid || m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, now);
        m_pictureValid = true;
    }
    return m_picture;
}

void ODUsageStudentCard::paintCard(QPainter& painter, qint64 now) const
{
    ODGlass{radius, false}.paint(painter, ODGlass::insideEdge(QRectF(rect())));

    const QRectF box = QRectF(rect()).adjusted(paddingX, paddingY, -paddingX, -paddingY);
    ODAvatar::paint(painter, QRectF(box.topLeft(), QSizeF(avatarSize, avatarSize)), m_figures.username, initialsSize,
                    m_directory, painter.device()->devicePixelRatioF());
    paintHeader(painter, box, m_figures);
    qreal y = box.top() + std::max(avatarSize, headerTextHeight(m_figures)) + columnGap;
    if (!m_figures.hasTelemetry) {
        paintNotice(painter, QRectF(box.left(), y, box.width(), noticeHeight(box.width())));
    } else {
        const QRectF memory(box.left(), y, box.width(), lineHeight(smallMono()));
        TextLine::draw(painter, memory, QStringLiteral("GPU MEM"), smallMono(), ODColor::textTertiary);
        TextLine::draw(painter, memory, m_figures.gpuMemoryText, smallMono(), ODColor::textData,
                       Qt::AlignRight | Qt::AlignVCenter);
        const QRectF bar(box.left(), memory.bottom() + 3, box.width(), barHeight);
        const double shown = m_bar.value(now);
        ODBar::paint(painter, bar, shown,
                     ODColor::tealGradient.brush(QRectF(bar.topLeft(), QSizeF(bar.width() * shown, barHeight))),
                     ODColor::track);
        y = bar.bottom() + columnGap;
        paintCells(painter, QRectF(box.left(), y, box.width(), cellHeight()), m_figures.cells);
        y += cellHeight() + columnGap;
        if (m_figures.source) {
            ODUsageSourceLine::paint(painter, QRectF(box.left(), y, box.width(), ODUsageSourceLine::lineHeight()),
                                     *m_figures.source);
            y += ODUsageSourceLine::lineHeight() + columnGap;
        }
        paintCommand(painter, QRectF(box.left(), y, box.width(), commandHeight()), m_figures.command);
        y += commandHeight() + columnGap;
        if (m_figures.lastSeenText) {
            const QRectF line(box.left(), y, box.width(), lineHeight(smallMono()));
            TextLine::draw(painter, line, QStringLiteral("last seen"), smallMono(), ODColor::textTertiary);
            const qreal left = line.left() + advance(smallMono(), QStringLiteral("last seen")) + 5;
            TextLine::draw(painter, QRectF(left, line.top(), std::max<qreal>(0, line.right() - left), line.height()),
                           *m_figures.lastSeenText, smallMono(), ODColor::textDim);
        }
    }
    const qreal arrow = SymbolIcons::sideForPointSize(9);
    const QRectF corner(rect().right() + 1 - 10 - arrow, rect().bottom() + 1 - 10 - arrow, arrow, arrow);
    SymbolIcons::paint(painter, u"arrow.up.forward", corner, ODColor::textDim, QFont::DemiBold);
}

} // namespace kestrov
