#include "design/controls/ODControl.h"

#include "design/components/ODTag.h"
#include "design/controls/ControlPaint.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kestrov {

ODControl::ODControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void ODControl::setLabel(Label label)
{
    m_label = label;
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateGeometry();
}

QSize ODControl::sizeHint() const
{
    if (!m_label)
        return QAbstractButton::sizeHint();
    return ODTag::capsuleSize(text(), font(), m_label->padding.width(), m_label->padding.height());
}

QSize ODControl::minimumSizeHint() const
{
    if (!m_label)
        return QAbstractButton::minimumSizeHint();
    // Layouts ask for this often: the pattern is compiled once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(font());
    qreal longestWord = 0;
    for (const QString& word : text().split(blanks, Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    const int width = std::min(sizeHint().width(), int(std::ceil(longestWord + 2 * m_label->padding.width())));
    return QSize(width, heightForWidth(width));
}

bool ODControl::hasHeightForWidth() const
{
    return m_label ? true : QAbstractButton::hasHeightForWidth();
}

int ODControl::heightForWidth(int width) const
{
    if (!m_label)
        return QAbstractButton::heightForWidth(width);
    const qreal lines = ControlPaint::textSize(text(), font(), width - 2 * m_label->padding.width()).height();
    return int(std::ceil(lines + 2 * m_label->padding.height()));
}

QRectF ODControl::shapeBox() const
{
    QRectF box = rect();
    if (m_label && !m_label->fillsHeight) {
        box.setHeight(std::min<qreal>(height(), heightForWidth(width())));
        box.moveCenter(QRectF(rect()).center());
    }
    return box;
}

QPainterPath ODControl::shape() const
{
    const QRectF box = shapeBox();
    qreal radius = std::min(box.width(), box.height()) / 2;
    if (m_label)
        radius = std::min(radius, QFontMetricsF(font()).height() / 2 + m_label->padding.height());
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QRectF ODControl::textBox() const
{
    const qreal padX = m_label ? m_label->padding.width() : 0;
    return shapeBox().adjusted(padX, 0, -padX, 0);
}

bool ODControl::hitButton(const QPoint& pos) const
{
    return shapeBox().contains(pos);
}

void ODControl::checkOnlyByOwner()
{
    setCheckable(true);
    m_ownerChecks = true;
}

void ODControl::nextCheckState()
{
    if (!m_ownerChecks)
        QAbstractButton::nextCheckState();
}

void ODControl::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void ODControl::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

} // namespace kestrov
