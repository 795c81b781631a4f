#include "views/NoticeView.h"

#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

NoticeView::NoticeView(const QString& title, const QString& message, const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    const qreal side = QFontMetricsF(theme.typography.cardTitle).height();
    row->addWidget(new ODSymbolView(symbol, side, SystemPalette::orange, QFont::Normal), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = ControlPaint::plainLabel(title, theme.typography.cardTitle, SystemPalette::label);
    m_message = ControlPaint::plainLabel(message, theme.typography.cardMeta, SystemPalette::secondaryLabel);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_title);
    column->addWidget(m_message);
    row->addLayout(column, 1);
}

void NoticeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 8),
                     ODColor::withOpacity(SystemPalette::orange, 0.12));
}

} // namespace kestrov
