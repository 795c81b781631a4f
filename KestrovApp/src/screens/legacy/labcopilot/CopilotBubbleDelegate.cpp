#include "screens/legacy/labcopilot/CopilotBubbleDelegate.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/labcopilot/CopilotMessage.h"
#include "screens/legacy/labcopilot/CopilotTranscriptModel.h"
#include "screens/legacy/labcopilot/LabCopilotViewFigures.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrov {

namespace {

constexpr int spacing = 8;
constexpr int minimumSpacer = 40;
constexpr qreal insetX = 14;
constexpr qreal insetY = 9;
constexpr qreal bubbleRadius = 12;
constexpr qreal timeGap = 3;

const OrivTheme::Typography& typography()
{
    return OrivTheme::velmarDanth().typography;
}

bool isUser(const CopilotMessage& message)
{
    return message.role == CopilotMessage::Role::user;
}

// A text layout breaks lines only at the line separator; an empty text still takes one line.
QString shownText(const CopilotMessage& message)
{
    if (message.text.isEmpty())
        return QStringLiteral(" ");
    QString text = message.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

qreal maximumTextWidth(int width)
{
    return std::max<qreal>(40,
                           width - 2 * CopilotBubbleDelegate::sideMargin - CopilotBubbleDelegate::avatarSide - spacing
                               - minimumSpacer - 2 * insetX);
}

// Lays the text out in lines no wider than `width`; returns the size it takes.
QSizeF layOut(QTextLayout& layout, qreal width, bool trailing)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(trailing ? Qt::AlignRight : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {std::ceil(widest), std::ceil(y)};
}

qreal timeHeight()
{
    return std::ceil(QFontMetricsF(typography().micro).height());
}

} // namespace

CopilotBubbleDelegate::CopilotBubbleDelegate(const CopilotTranscriptModel& model, QListView& view)
    : QStyledItemDelegate(&view)
    , m_model(model)
    , m_view(view)
{
}

int CopilotBubbleDelegate::rowWidth() const
{
    return m_view.viewport()->width();
}

int CopilotBubbleDelegate::messageHeight(const CopilotMessage& message, int width) const
{
    Height& kept = m_heights[message.id];
    if (kept.width == width && kept.text == message.text && kept.height > 0)
        return kept.height;
    QTextLayout layout(shownText(message), typography().cardBody);
    const QSizeF text = layOut(layout, maximumTextWidth(width), isUser(message));
    const qreal bubble = text.height() + 2 * insetY;
    const int height = int(std::ceil(std::max<qreal>(avatarSide, bubble + timeGap + timeHeight()))) + rowGap;
    kept = {width, message.text, height};
    return height;
}

QSize CopilotBubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int width = rowWidth();
    if (m_model.isThinking(index.row()))
        return {width, thinkingHeight + rowGap};
    const CopilotMessage* message = m_model.message(index.row());
    return message ? QSize(width, messageHeight(*message, width)) : QSize(width, 0);
}

void CopilotBubbleDelegate::rowChanged(const QModelIndex& index)
{
    const CopilotMessage* message = m_model.message(index.row());
    if (!message)
        return;
    const int before = m_heights.value(message->id).height;
    if (messageHeight(*message, rowWidth()) != before)
        emit sizeHintChanged(index);
}

void CopilotBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CopilotMessage* message = m_model.message(index.row());
    if (!message)
        return;
    const bool user = isUser(*message);
    const QRectF row = QRectF(option.rect).adjusted(sideMargin, rowGap / 2.0, -sideMargin, -rowGap / 2.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The avatar.
    const QRectF avatar(user ? row.right() - avatarSide : row.left(), row.top(), avatarSide, avatarSide);
    if (user) {
        SymbolIcons::paint(*painter, u"person.circle.fill", avatar.adjusted(2, 2, -2, -2),
                           SystemPalette::secondaryLabel);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ODColor::withOpacity(SystemPalette::purple, 0.12));
        painter->drawEllipse(avatar);
        const qreal side = SymbolIcons::sideForPointSize(12);
        SymbolIcons::paint(*painter, u"sparkles",
                           QRectF(avatar.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                           SystemPalette::purple, QFont::Bold);
    }

    // The bubble and its text.
    QTextLayout layout(shownText(*message), typography().cardBody);
    const QSizeF text = layOut(layout, maximumTextWidth(option.rect.width()), user);
    const QSizeF bubbleSize(text.width() + 2 * insetX, text.height() + 2 * insetY);
    const qreal left = user ? avatar.left() - spacing - bubbleSize.width() : avatar.right() + spacing;
    const QRectF bubble(QPointF(left, row.top()), bubbleSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(user ? ODColor::withOpacity(SystemPalette::purple, 0.75)
                           : ODColor::withOpacity(SystemPalette::controlBackground, 0.8));
    painter->drawPath(ContinuousShape::roundedRect(bubble, bubbleRadius));
    painter->setPen(user ? QColor(Qt::white) : SystemPalette::label);
    // Trailing-aligned lines sit at the right of the text's own width.
    const qreal shift = user ? text.width() - maximumTextWidth(option.rect.width()) : 0;
    layout.draw(painter, bubble.topLeft() + QPointF(insetX + shift, insetY));

    // The time under it.
    painter->setFont(typography().micro);
    painter->setPen(SystemPalette::tertiaryLabel);
    const QRectF time(user ? row.left() : bubble.left(), bubble.bottom() + timeGap,
                      user ? bubble.right() - row.left() : row.right() - bubble.left(), timeHeight());
    painter->drawText(time, (user ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                      LabCopilotViewFigures::timeText(message->timestamp));
    painter->restore();
}

} // namespace kestrov
