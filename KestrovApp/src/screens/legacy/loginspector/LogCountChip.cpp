#include "screens/legacy/loginspector/LogCountChip.h"

#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QLabel* chipText(const QString& text, const QFont& font, const QColor& color, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

InsightChip::InsightChip(const QString& label, int value, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(3);
    // Caption 2 monospaced over title 2 bold.
    layout->addWidget(chipText(label, systemFont(10, QFont::Normal, true), SystemPalette::secondaryLabel,
                               QStringLiteral("chipLabel")));
    layout->addWidget(
        chipText(QString::number(value), systemFont(17, QFont::Bold), color, QStringLiteral("chipValue")));
}

void InsightChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(fill.alphaF() * 0.11f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()), 8));
}

} // namespace kestrov
