#include "screens/hardware/ODGPUDetailSheet.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODKPIRow.h"
#include "design/components/ODWaveChart.h"
#include "design/controls/ControlPaint.h"
#include "design/layout/FractionRowLayout.h"
#include "design/motion/Motion.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrov {

namespace {

ODCard* card(QWidget* content)
{
    auto* card = new ODCard(17, true);
    card->setContent(content);
    return card;
}

QLabel* processCell(const QColor& color, int width, Qt::Alignment alignment)
{
    QLabel* label = ControlPaint::plainLabel({}, ODFont::mono(10.5), color);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

QWidget* processRow(const ODGPUProcessLine& line)
{
    auto* cells = new QWidget;
    auto* row = new QHBoxLayout(cells);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QLabel* pid = processCell(ODColor::textTertiary, 56, Qt::AlignLeft);
    pid->setText(line.pid);
    auto* owner = new ElidedLabel(Qt::ElideRight, ODFont::mono(10.5), ODColor::textData);
    // Held at its width: the shortening label's own policy would leave it no room beside the command.
    owner->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    owner->setFixedWidth(84);
    owner->setFullText(line.owner);
    auto* command = new ElidedLabel(Qt::ElideRight, ODFont::mono(10.5), ODColor::textTertiary);
    command->setMinimumWidth(40);
    command->setFullText(line.command);
    QLabel* cpu = processCell(ODColor::textData, 68, Qt::AlignRight);
    cpu->setText(line.cpu);
    QLabel* memory = processCell(ODColor::cyan, 56, Qt::AlignRight);
    memory->setText(line.memory);
    row->addWidget(pid);
    row->addWidget(owner);
    row->addWidget(command, 1);
    row->addWidget(cpu);
    row->addWidget(memory);
    return SheetParts::dividedRow(cells, 7, true);
}

} // namespace

ODGPUDetailSheet::ODGPUDetailSheet(const Preferences& preferences, QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("gpu-sheet"));
    setMinimumSize(minimumGPUSheetSize);
    resize(idealGPUSheetSize);
    setTitleElision(Qt::ElideMiddle);
    m_gauges = new ODKPIRow;
    body()->addWidget(m_gauges);
    body()->addWidget(makeTrendRow());
    body()->addWidget(makeInsightsCard());
    body()->addWidget(makeProcessesCard());
    body()->addStretch(1);
}

QWidget* ODGPUDetailSheet::makeTrendRow()
{
    auto* row = new QWidget;
    auto* layout = new FractionRowLayout(ODFrRow{{1, 1, 1}, 12}, row);
    for (int i = 0; i < 3; ++i) {
        TrendCard trend{new ODEyebrow, new QStackedWidget, nullptr, new ODWaveChart};
        trend.gathering = ControlPaint::plainLabel(QStringLiteral("gathering telemetry…"),
                                                   ODFont::title(10.5, QFont::Medium), ODColor::textDim);
        trend.gathering->setAlignment(Qt::AlignCenter);
        trend.gathering->setMinimumHeight(chartHeight);
        trend.chart->setFixedHeight(chartHeight);
        trend.body->setFixedHeight(chartHeight);
        trend.chart->setMotion(Motion::easeInOut(0.6));
        trend.body->addWidget(trend.gathering);
        trend.body->addWidget(trend.chart);
        layout->addWidget(card(SheetParts::column({trend.eyebrow, trend.body})));
        m_trendCards.append(trend);
    }
    return row;
}

QWidget* ODGPUDetailSheet::makeInsightsCard()
{
    QList<QWidget*> parts{new ODEyebrow({QStringLiteral("Insights · client-derived")})};
    for (int i = 0; i < 3; ++i) {
        InsightRow row{SheetParts::caption({}), ControlPaint::plainLabel({}, ODFont::mono(12, QFont::DemiBold), {}),
                       ControlPaint::plainLabel({}, ODFont::title(10.5, QFont::Medium), ODColor::textTertiary)};
        row.detail->setWordWrap(true);
        QWidget* stack = SheetParts::column({SheetParts::captionValueLine(row.caption, row.value), row.detail}, 2);
        parts.append(SheetParts::dividedRow(stack, 6, i < 2));
        m_insightRows.append(row);
    }
    return card(SheetParts::column(parts));
}

QWidget* ODGPUDetailSheet::makeProcessesCard()
{
    m_processesEyebrow = new ODEyebrow;
    m_noProcesses = ControlPaint::plainLabel({}, ODFont::title(11, QFont::Medium), ODColor::textTertiary);
    m_noProcesses->setWordWrap(true);
    m_noProcesses->setContentsMargins(0, 6, 0, 6);
    m_processRows = new QWidget;
    m_processLayout = new QVBoxLayout(m_processRows);
    m_processLayout->setContentsMargins(0, 0, 0, 0);
    m_processLayout->setSpacing(0);
    return card(SheetParts::column({m_processesEyebrow, m_noProcesses, m_processRows}));
}

void ODGPUDetailSheet::setInput(const Input& input)
{
    setHeading(GPUDetailFigures::title(input.gpu), GPUDetailFigures::subtitle(input.server, input.gpu));
    // The tiles' bars glide to each new reading, unless the viewer asked for less motion.
    m_gauges->setMotion(m_preferences.reduceMotion() ? Motion::none() : Motion::easeInOut(tileGlideSeconds));
    m_gauges->setTiles(GPUDetailFigures::tiles(input.gpu));

    m_trends = GPUDetailFigures::trends(input.gpu, input.history, input.server);
    for (qsizetype i = 0; i < m_trends.size(); ++i) {
        const ODGPUTrend& trend = m_trends[i];
        const TrendCard& card = m_trendCards[i];
        card.eyebrow->setValue({trend.title, trend.caption, trend.tint});
        if (trend.isGathering()) {
            card.body->setCurrentWidget(card.gathering);
            continue;
        }
        card.chart->setValue({trend.series, trend.tint, 0.1, 1.4, false, trend.range});
        card.body->setCurrentWidget(card.chart);
    }

    m_insights = GPUDetailFigures::insights(input.gpu);
    for (qsizetype i = 0; i < m_insights.size(); ++i) {
        const ODGPUInsight& insight = m_insights[i];
        const InsightRow& row = m_insightRows[i];
        row.caption->setText(insight.label.toUpper());
        row.value->setText(insight.value);
        QPalette palette = row.value->palette();
        palette.setColor(QPalette::WindowText, insight.tint);
        row.value->setPalette(palette);
        row.detail->setText(insight.detail);
    }

    m_noProcesses->setText(GPUDetailFigures::noProcessesText(input.server, input.servers));
    showProcesses(GPUDetailFigures::gpuProcesses(input.allProcesses, input.gpu, input.server, input.servers));
}

void ODGPUDetailSheet::showProcesses(const QList<ProcessStat>& processes)
{
    QList<ODGPUProcessLine> lines;
    for (const ProcessStat& process : processes)
        lines.append(GPUDetailFigures::processLine(process));
    m_processesEyebrow->setValue({QStringLiteral("Processes on this GPU"),
                                  lines.isEmpty() ? std::nullopt : std::optional(QString::number(lines.size())),
                                  ODColor::teal});
    m_noProcesses->setVisible(lines.isEmpty());
    m_processRows->setVisible(!lines.isEmpty());
    if (lines == m_lines)
        return;
    m_lines = lines;
    while (QLayoutItem* item = m_processLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ODGPUProcessLine& line : m_lines)
        m_processLayout->addWidget(processRow(line));
}

bool ODGPUDetailSheet::trendShowsChart(int card) const
{
    return m_trendCards.value(card).body->currentWidget() == m_trendCards.value(card).chart;
}

QString ODGPUDetailSheet::processesTrailing() const
{
    return m_processesEyebrow->value().trailing.value_or(QString());
}

} // namespace kestrov
