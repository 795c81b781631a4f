#include "screens/students/cards/StudentRosterCard.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/students/cards/MetricChip.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal padX = 14;
constexpr qreal padY = 10;
constexpr qreal spacing = 14;
constexpr qreal avatarSide = 40;
constexpr qreal dotSide = 9;
constexpr qreal lastSeenWidth = 90;

const OrivTheme& theme()
{
    return OrivTheme::velmarDanth();
}

QFont captionFont()
{
    return systemFont(8, QFont::Bold, true);
}

QSizeF jobsSize(const QString& text)
{
    const QFontMetricsF metrics(theme().typography.chip);
    const qreal symbol = metrics.height();
    return {std::ceil(symbol + 4 + metrics.horizontalAdvance(text) + 14), std::ceil(metrics.height() + 6)};
}

// The items right of the flexible space, from the right edge inwards: the last-seen block, the jobs capsule and
// the chips (RAM, CPU, VRAM).
struct TrailingLayout {
    QRectF lastSeen;
    QRectF lastSeenCaption;
    std::optional<QRectF> jobs;
    QList<QRectF> chips; // in the figures' order
    qreal left = 0;
};

TrailingLayout trailing(const StudentRosterFigures& figures, const QRectF& box)
{
    TrailingLayout layout;
    const qreal middle = box.center().y();
    const qreal microHeight = QFontMetricsF(theme().typography.micro).height();
    const qreal captionHeight = QFontMetricsF(captionFont()).height();
    const qreal blockHeight = microHeight + 1 + captionHeight;
    qreal right = box.right() - padX;
    layout.lastSeen = QRectF(right - lastSeenWidth, middle - blockHeight / 2, lastSeenWidth, microHeight);
    layout.lastSeenCaption = QRectF(right - lastSeenWidth, layout.lastSeen.bottom() + 1, lastSeenWidth, captionHeight);
    right -= lastSeenWidth;
    if (figures.jobs) {
        const QSizeF size = jobsSize(*figures.jobs);
        right -= spacing;
        layout.jobs = QRectF(right - size.width(), middle - size.height() / 2, size.width(), size.height());
        right -= size.width();
    }
    QList<QRectF> chips;
    for (qsizetype i = figures.chips.size() - 1; i >= 0; --i) {
        const QSizeF size = MetricChip::sizeOf(figures.chips[i]);
        right -= spacing;
        chips.prepend(QRectF(right - size.width(), middle - size.height() / 2, size.width(), size.height()));
        right -= size.width();
    }
    layout.chips = chips;
    layout.left = right;
    return layout;
}

} // namespace

StudentRosterCard::StudentRosterCard(StudentRosterFigures figures, QWidget* parent)
    : ODValueView(std::move(figures), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("roster-card"));
}

QSize StudentRosterCard::sizeHint() const
{
    const OrivTheme::Typography& type = theme().typography;
    const qreal name = QFontMetricsF(type.cardTitle).height() + 2 + QFontMetricsF(type.cardMeta).height();
    qreal chips = 0;
    for (const MetricChipValue& chip : m_value.chips)
        chips = std::max(chips, MetricChip::sizeOf(chip).height());
    const qreal height = std::max({avatarSide, name, chips}) + 2 * padY;
    return {640, int(std::ceil(height))};
}

QSize StudentRosterCard::minimumSizeHint() const
{
    return {int(2 * padX + avatarSide + lastSeenWidth + 2 * spacing), sizeHint().height()};
}

QRectF StudentRosterCard::lastSeenBox() const
{
    return trailing(m_value, QRectF(rect())).lastSeen;
}

QString StudentRosterCard::shownLastSeen() const
{
    return TextLine::elided(m_value.lastSeen, theme().typography.micro, lastSeenWidth, Qt::ElideRight);
}

void StudentRosterCard::paintComponent(QPainter& painter, const QRectF& box) const
{
    const OrivTheme::Palette& palette = theme().palette;
    const OrivTheme::Typography& type = theme().typography;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = box.adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath shape = ContinuousShape::roundedRect(edge, theme().geometry.cardRadius - 2);
    painter.fillPath(shape, palette.surfaceElevated);
    painter.strokePath(shape, QPen(palette.surfaceStroke, 0.5));

    // The avatar and its dot, sharing their bottom-right corner.
    const qreal middle = box.center().y();
    const QRectF avatar(box.left() + padX, middle - avatarSide / 2, avatarSide, avatarSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ODColor::withOpacity(m_value.avatarTint, 0.18));
    painter.drawEllipse(avatar);
    const qreal symbolSide = SymbolIcons::sideForPointSize(17);
    SymbolIcons::paint(
        painter, m_value.avatarSymbol,
        QRectF(avatar.center().x() - symbolSide / 2, avatar.center().y() - symbolSide / 2, symbolSide, symbolSide),
        m_value.avatarTint, QFont::DemiBold);
    if (m_value.statusDot) {
        const QRectF dot(avatar.right() - dotSide, avatar.bottom() - dotSide, dotSide, dotSide);
        painter.setBrush(*m_value.statusDot);
        painter.setPen(QPen(palette.surface, 1.5));
        painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
    }

    const TrailingLayout right = trailing(m_value, box);
    // The name block takes what the trailing items leave.
    const qreal nameLeft = avatar.right() + spacing;
    const qreal nameWidth = std::max<qreal>(0, right.left - spacing - nameLeft);
    const qreal titleHeight = QFontMetricsF(type.cardTitle).height();
    const qreal metaHeight = QFontMetricsF(type.cardMeta).height();
    const qreal top = middle - (titleHeight + 2 + metaHeight) / 2;
    TextLine::draw(painter, QRectF(nameLeft, top, nameWidth, titleHeight), m_value.username, type.cardTitle,
                   palette.inkPrimary);
    TextLine::draw(painter, QRectF(nameLeft, top + titleHeight + 2, nameWidth, metaHeight), m_value.activity,
                   type.cardMeta, palette.inkSecondary);

    for (qsizetype i = 0; i < m_value.chips.size(); ++i)
        MetricChip::paint(painter, right.chips[i], m_value.chips[i]);
    if (right.jobs) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ODColor::withOpacity(SystemPalette::green, 0.15));
        painter.drawPath(ContinuousShape::capsule(*right.jobs));
        const QRectF inner = right.jobs->adjusted(7, 3, -7, -3);
        const qreal symbol = inner.height();
        SymbolIcons::paint(painter, u"bolt.fill", QRectF(inner.left(), inner.top(), symbol, symbol),
                           SystemPalette::green);
        TextLine::draw(painter, inner.adjusted(symbol + 4, 0, 0, 0), *m_value.jobs, type.chip, SystemPalette::green);
    }
    TextLine::draw(painter, right.lastSeen, m_value.lastSeen, type.micro, palette.inkTertiary,
                   Qt::AlignRight | Qt::AlignVCenter);
    TextLine::draw(painter, right.lastSeenCaption, QStringLiteral("LAST SEEN"), captionFont(),
                   ODColor::withOpacity(palette.inkTertiary, 0.6), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrov
