#include "screens/usage/ODUsageGPUMemTrendCard.h"

#include "design/components/ODHistoryProgress.h"
#include "design/components/ODWaveChart.h"
#include "design/motion/Motion.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODUsageDetailFigures.h"
#include "screens/usage/ODUsageTextRow.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

ODUsageGPUMemTrendCard::ODUsageGPUMemTrendCard(QWidget* parent)
    : ODCard(17, false, parent)
    , m_header(new ODUsageTextRow)
    , m_area(new QStackedLayout)
    , m_chart(new ODWaveChart)
    , m_progress(new ODHistoryProgress(0, chartHeight))
    , m_legend(new ODUsageTextRow)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    auto* area = new QWidget;
    area->setFixedHeight(chartHeight);
    area->setLayout(m_area);
    m_chart->setMotion(Motion::easeInOut(glideMs / 1000.0));
    m_area->addWidget(m_chart);
    m_area->addWidget(m_progress);
    column->addWidget(area);
    column->addWidget(m_legend);
    setContent(content);
}

void ODUsageGPUMemTrendCard::setInput(const StudentUsage& student, double gpuMemCeiling, const QList<double>& history)
{
    const QFont caption = TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
    m_header->setValue({{{ODUsageDetailFigures::trendEyebrow(student), caption, ODColor::textTertiary}},
                        ODUsageTextPiece{ODUsageDetailFigures::trendFigure(student, gpuMemCeiling), ODFont::mono(10),
                                         ODColor::tealSoft},
                        8,
                        0,
                        8});
    const QFont scale = ODFont::mono(9.5);
    m_legend->setValue({{{QStringLiteral("— gpu mem"), scale, ODColor::teal},
                         {ODUsageDetailFigures::trendScale(gpuMemCeiling), scale, ODColor::textDim}},
                        std::nullopt,
                        16,
                        6,
                        0});
    if (ODUsageDetailFigures::trendDrawsChart(history)) {
        m_chart->setValue({history, ODColor::teal, 0.1, 1.6, false, std::pair(0.0, gpuMemCeiling)});
        m_area->setCurrentWidget(m_chart);
    } else {
        m_progress->setSampleCount(history.size());
        m_area->setCurrentWidget(m_progress);
    }
}

bool ODUsageGPUMemTrendCard::showsChart() const
{
    return m_area->currentWidget() == m_chart;
}

} // namespace kestrov
