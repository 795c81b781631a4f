#include "screens/dashboard/ODDashNetworkCard.h"

#include "design/components/ODEyebrow.h"
#include "design/controls/ODButton.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/dashboard/ODDashNetStat.h"
#include "screens/dashboard/PerimeterFigures.h"
#include "views/LineLimitedText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace kestrov {

namespace {

QWidget* statsRow(const QList<ODDashNetStat*>& stats)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    for (ODDashNetStat* stat : stats)
        line->addWidget(stat, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

} // namespace

ODDashNetworkCard::ODDashNetworkCard(std::function<void(AppSection)> navigate, QWidget* parent)
    : ODDashPanel(parent)
    , m_stats({new ODDashNetStat, new ODDashNetStat, new ODDashNetStat})
    , m_sentence(
          new LineLimitedText(ODFont::title(11, QFont::Medium), ODColor::textMuted, std::numeric_limits<int>::max()))
    , m_link(new ODButton(QStringLiteral("open velmar map →"), ODButton::Style::outlined, ODColor::teal))
{
    setObjectName(QStringLiteral("dash-network"));
    m_sentence->setExtraLineSpacing(sentenceLineSpacing);
    m_link->setObjectName(QStringLiteral("dash-network-map-link"));
    connect(m_link, &QAbstractButton::clicked, this,
            [navigate = std::move(navigate)] { navigate(AppSection::connectionMap); });
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new ODEyebrow({QStringLiteral("Network Perimeter")}));
    stack->addWidget(statsRow(m_stats));
    stack->addSpacing(12);
    stack->addWidget(m_sentence);
    stack->addSpacing(14);
    stack->addStretch(1);
    stack->addWidget(m_link, 0, Qt::AlignLeft);
    setCardContent(content);
}

void ODDashNetworkCard::setContext(const ODStageContext& context)
{
    const PerimeterFigures::Figures figures = PerimeterFigures::figures(context.snapshot, context.ownView);
    m_stats[0]->setValue({QString::number(figures.active), QStringLiteral("ACTIVE"), ODColor::teal});
    m_stats[1]->setValue({QString::number(figures.threats), QStringLiteral("THREATS"), ODColor::red});
    m_stats[2]->setValue({QString::number(figures.sshFails), QStringLiteral("SSH FAILS"), ODColor::amber});
    m_sentence->setText(figures.sentence);
}

} // namespace kestrov
