#include "screens/wizard/ODWizardHeading.h"

#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

QFont titleFont()
{
    return ODFont::title(24, QFont::Bold);
}

QFont subtitleFont()
{
    return ODFont::title(12.5, QFont::Medium);
}

qreal titleHeight()
{
    return QFontMetricsF(titleFont()).height();
}

} // namespace

ODWizardHeading::ODWizardHeading(Value value, QWidget* parent)
    : ODValueView(std::move(value), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ODWizardHeading::sizeHint() const
{
    qreal height = titleHeight();
    if (m_value.subtitle)
        height += 2 + QFontMetricsF(subtitleFont()).height();
    return {static_cast<int>(QFontMetricsF(titleFont()).horizontalAdvance(m_value.title)) + 1,
            static_cast<int>(std::ceil(height))};
}

QSize ODWizardHeading::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

QString ODWizardHeading::shownSubtitle() const
{
    return m_value.subtitle ? TextLine::elided(*m_value.subtitle, subtitleFont(), width(), Qt::ElideRight) : QString();
}

void ODWizardHeading::paintComponent(QPainter& painter, const QRectF& box) const
{
    const QRectF title(box.left(), box.top(), box.width(), titleHeight());
    TextLine::draw(painter, title, m_value.title, titleFont(), ODColor::text);
    if (!m_value.subtitle)
        return;
    const QRectF subtitle(box.left(), title.bottom() + 2, box.width(), QFontMetricsF(subtitleFont()).height());
    TextLine::draw(painter, subtitle, *m_value.subtitle, subtitleFont(), ODColor::textTertiary);
}

} // namespace kestrov
