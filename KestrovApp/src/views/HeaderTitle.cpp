#include "views/HeaderTitle.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

HeaderTitle::HeaderTitle(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_title = ControlPaint::plainLabel(title, theme.typography.pageTitle, SystemPalette::label);
    m_subtitle = ControlPaint::plainLabel(subtitle, theme.typography.sectionSubtitle, SystemPalette::secondaryLabel);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
}

} // namespace kestrov
