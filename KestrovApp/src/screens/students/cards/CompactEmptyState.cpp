#include "screens/students/cards/CompactEmptyState.h"

#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/OrivTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>

namespace kestrov {

CompactEmptyState::CompactEmptyState(const QString& symbol, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    QFont font = theme.typography.cardMeta;
    font.setItalic(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(10);
    m_symbol = new ODSymbolView(symbol, QFontMetricsF(font).height(), theme.palette.inkTertiary, QFont::Normal);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_message = ControlPaint::plainLabel(message, font, theme.palette.inkTertiary);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("compact-empty-message"));
    row->addWidget(m_message, 1, Qt::AlignVCenter);
}

QString CompactEmptyState::message() const
{
    return m_message->text();
}

QString CompactEmptyState::symbol() const
{
    return m_symbol->name();
}

} // namespace kestrov
