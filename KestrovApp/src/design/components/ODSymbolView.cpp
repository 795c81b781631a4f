#include "design/components/ODSymbolView.h"

#include "design/icons/SymbolIcons.h"

#include <QPainter>

namespace kestrov {

ODSymbolView::ODSymbolView(QString name, qreal side, QColor tint, QFont::Weight weight, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_tint(tint)
    , m_weight(weight)
{
    setFixedSize(qCeil(side), qCeil(side));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ODSymbolView::set(const QString& name, const QColor& tint)
{
    if (name == m_name && tint == m_tint)
        return;
    m_name = name;
    m_tint = tint;
    update();
}

void ODSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolIcons::paint(painter, m_name, rect(), m_tint, m_weight);
}

} // namespace kestrov
