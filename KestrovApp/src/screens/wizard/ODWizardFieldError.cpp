#include "screens/wizard/ODWizardFieldError.h"

#include "design/icons/SymbolIcons.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

QFont messageFont()
{
    return ODFont::title(11, QFont::Medium);
}

qreal iconSide()
{
    return SymbolIcons::sideForPointSize(11);
}

constexpr qreal gap = 5;
constexpr int wrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The text's height wrapped at `textWidth`; one line at least.
qreal textHeight(const QString& text, qreal textWidth)
{
    const QFontMetricsF metrics(messageFont());
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(textWidth, 1), 1e6), wrapFlags, text);
    return std::max(wrapped.height(), metrics.height());
}

} // namespace

ODWizardFieldError::ODWizardFieldError(QString message, QWidget* parent)
    : ODValueView(std::move(message), parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ODWizardFieldError::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(std::max(textHeight(m_value, width - iconSide() - gap), iconSide())));
}

QSize ODWizardFieldError::sizeHint() const
{
    const QFontMetricsF metrics(messageFont());
    return {static_cast<int>(std::ceil(iconSide() + gap + metrics.horizontalAdvance(m_value))),
            static_cast<int>(std::ceil(std::max(metrics.height(), iconSide())))};
}

QSize ODWizardFieldError::minimumSizeHint() const
{
    return {static_cast<int>(std::ceil(iconSide() + gap)), sizeHint().height()};
}

void ODWizardFieldError::paintComponent(QPainter& painter, const QRectF& box) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = iconSide();
    const QFontMetricsF metrics(messageFont());
    // The icon stands beside the first line.
    const qreal firstLine = std::max(metrics.height(), side);
    SymbolIcons::paint(painter, u"exclamationmark.circle.fill",
                       QRectF(box.left(), box.top() + (firstLine - side) / 2, side, side), ODColor::red);
    const QRectF text = box.adjusted(side + gap, std::max<qreal>((side - metrics.height()) / 2, 0), 0, 0);
    painter.setFont(messageFont());
    painter.setPen(ODColor::red);
    painter.drawText(text, wrapFlags, m_value);
}

} // namespace kestrov
