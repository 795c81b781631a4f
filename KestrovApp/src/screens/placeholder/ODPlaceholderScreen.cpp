#include "screens/placeholder/ODPlaceholderScreen.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/format/ODFmt.h"
#include "design/surfaces/ODCard.h"

#include <QVBoxLayout>

namespace kestrov {

ODPlaceholderScreen::ODPlaceholderScreen(AppSection section, bool fillsStage, QWidget* parent)
    : ODScreen(parent)
    , m_section(section)
    , m_heading(new ODScreenHeading({title(section)}))
{
    auto* card = new ODCard(24);
    card->setContent(new ODEmptyState({title(section) + QStringLiteral(" is on its way"),
                                       QStringLiteral("This screen is not built yet. The live data it will show is "
                                                      "already being collected.")}));
    auto* column = new QVBoxLayout(this);
    // A screen that fills the stage keeps its own margin; the others get the stage's.
    const int margin = fillsStage ? 24 : 0;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(m_heading);
    column->addWidget(card);
    if (fillsStage)
        column->addStretch(1);
}

void ODPlaceholderScreen::setStageContext(const ODStageContext& context)
{
    const int servers = static_cast<int>(context.snapshot.servers.size());
    QString line = QString::number(servers) + (servers == 1 ? QStringLiteral(" server") : QStringLiteral(" servers"));
    line += QStringLiteral(" · ") + QString::number(context.history.size()) + QStringLiteral(" samples");
    m_heading->setValue({title(m_section), line, ODFmt::clock(context.snapshot.timestamp)});
}

} // namespace kestrov
