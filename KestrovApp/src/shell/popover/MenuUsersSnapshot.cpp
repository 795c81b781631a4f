#include "shell/popover/MenuUsersSnapshot.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuAdaptiveEmptyState.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"
#include "text/NumberText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal paddingX = 8;
constexpr qreal paddingY = 7;
constexpr qreal badgeSide = 26;
constexpr qreal columnGap = 9;
constexpr qreal nameGap = 6;
constexpr qreal lineGap = 2;
constexpr qreal chipPadX = 5;
constexpr qreal chipPadY = 2;

const MenuAdaptiveEmptyState emptyState{
    QStringLiteral("No attributed users yet"),
    QStringLiteral("Process, login, and accounting data will populate this panel as activity appears."),
    QStringLiteral("person.2.slash"),
    SystemPalette::blue,
};

qreal nameLineHeight()
{
    return std::max(MenuPaint::lineHeight(MenuText::rowTitle()),
                    MenuPaint::lineHeight(MenuText::chip()) + 2 * chipPadY);
}

// The session chip, its left edge at `left`, centred on `centreY`.
void paintChip(QPainter& painter, qreal left, qreal centreY, const QString& text, const QColor& tint)
{
    const QFontMetricsF metrics(MenuText::chip());
    const QRectF chip(left, centreY - metrics.height() / 2 - chipPadY, metrics.horizontalAdvance(text) + 2 * chipPadX,
                      metrics.height() + 2 * chipPadY);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::capsule(chip), ODColor::withOpacity(tint, 0.12));
    painter.restore();
    TextLine::draw(painter, chip, text, MenuText::chip(), tint, Qt::AlignCenter);
}

void paintRow(QPainter& painter, const QRectF& row, const FSUserAggregate& user)
{
    MenuPaint::card(painter, row);
    const QRectF content = row.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const QColor tint = user.connectionTint();
    MenuPaint::iconTile(painter, QRectF(content.left(), content.center().y() - badgeSide / 2, badgeSide, badgeSide),
                        user.connectionSymbol(), tint, 13, QFont::DemiBold, 6);

    // The figures, right-aligned; the name column takes what is left.
    const QString processes = MenuUsersSnapshot::processText(user);
    const QString memory = MenuUsersSnapshot::memoryText(user);
    const QFontMetricsF mono(MenuText::microMono());
    const qreal figuresWidth = std::max(mono.horizontalAdvance(processes), mono.horizontalAdvance(memory));
    const qreal figuresTop = content.center().y() - (2 * mono.height() + lineGap) / 2;
    const QRectF figures(content.right() - figuresWidth, figuresTop, figuresWidth, mono.height());
    TextLine::draw(painter, figures, processes, MenuText::microMono(), SystemPalette::label, Qt::AlignRight);
    TextLine::draw(painter, figures.translated(0, mono.height() + lineGap), memory, MenuText::microMono(),
                   SystemPalette::secondaryLabel, Qt::AlignRight);

    const qreal left = content.left() + badgeSide + columnGap;
    const qreal width = std::max<qreal>(figures.left() - columnGap - left, 0);
    const qreal nameHeight = nameLineHeight();
    const qreal commandHeight = MenuPaint::lineHeight(MenuText::rowMono());
    const qreal top = content.center().y() - (nameHeight + lineGap + commandHeight) / 2;
    const QString label = user.connectionLabel();
    const qreal chipWidth = QFontMetricsF(MenuText::chip()).horizontalAdvance(label) + 2 * chipPadX;
    const TextLine::Fitted name
        = TextLine::draw(painter, QRectF(left, top, std::max<qreal>(width - chipWidth - nameGap, 0), nameHeight),
                         user.username, MenuText::rowTitle(), SystemPalette::label);
    const qreal nameWidth = QFontMetricsF(name.font).horizontalAdvance(name.text);
    paintChip(painter, left + nameWidth + nameGap, top + nameHeight / 2, label, tint);
    TextLine::draw(painter, QRectF(left, top + nameHeight + lineGap, width, commandHeight), user.primaryCommand(),
                   MenuText::rowMono(), SystemPalette::secondaryLabel, Qt::AlignLeft | Qt::AlignVCenter, 1,
                   Qt::ElideMiddle);
}

} // namespace

MenuUsersSnapshot::MenuUsersSnapshot(QWidget* parent)
    : MenuPanelView(QStringLiteral("popoverUsersPanel"), parent)
{
}

qreal MenuUsersSnapshot::rowHeight()
{
    const qreal names = nameLineHeight() + lineGap + MenuPaint::lineHeight(MenuText::rowMono());
    const qreal figures = 2 * MenuPaint::lineHeight(MenuText::microMono()) + lineGap;
    return 2 * paddingY + std::max({badgeSide, names, figures});
}

QString MenuUsersSnapshot::processText(const FSUserAggregate& user)
{
    return QString::number(user.processCount) + QStringLiteral(" proc");
}

QString MenuUsersSnapshot::memoryText(const FSUserAggregate& user)
{
    return fixedDecimalText(user.memoryGB, 1) + QStringLiteral(" GB");
}

int MenuUsersSnapshot::heightForWidth(int) const
{
    const auto rows = qreal(std::min(m_value.size(), shownUsers));
    if (rows == 0)
        return 0;
    return int(std::ceil(2 * inset + rows * rowHeight() + (rows - 1) * rowSpacing));
}

void MenuUsersSnapshot::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF content = box.adjusted(inset, inset, -inset, -inset);
    if (m_value.isEmpty()) {
        emptyState.paint(painter, content);
        return;
    }
    const qreal height = rowHeight();
    for (qsizetype i = 0; i < std::min(m_value.size(), shownUsers); ++i) {
        const QRectF row(content.left(), content.top() + qreal(i) * (height + rowSpacing), content.width(), height);
        paintRow(painter, row, m_value[i]);
    }
}

} // namespace kestrov
