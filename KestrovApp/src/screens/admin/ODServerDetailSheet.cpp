#include "screens/admin/ODServerDetailSheet.h"

#include "design/components/ODBar.h"
#include "design/components/ODConfigGrid.h"
#include "design/components/ODDot.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODHistoryProgress.h"
#include "design/components/ODWaveChart.h"
#include "design/controls/ControlPaint.h"
#include "design/motion/Motion.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/runs/ODRunStatsGrid.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"
#include "store/StoreField.h"
#include "store/TelemetryStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int chartHeight = 130;
constexpr double seriesGlideSeconds = 0.6;
constexpr qreal statCellWidth = 108;
constexpr int originsHeight = 150;

QFont captionFont()
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34);
}

QLabel* emptyText(const QString& text)
{
    QLabel* label = ControlPaint::plainLabel(text, ODFont::title(11.5, QFont::Medium), ODColor::textDim);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 20, 0, 20);
    return label;
}

ODCard* card(QWidget* content, qreal padding, bool fill)
{
    auto* card = new ODCard(padding, fill);
    card->setContent(content);
    return card;
}

QHBoxLayout* line(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Deletes the rows a list shows, to build them again.
void clearRows(QWidget* list)
{
    QLayout* layout = list->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QWidget* gpuRow(const ServerDetailGPURow& row)
{
    auto* first = new QWidget;
    QHBoxLayout* top = line(first, 8);
    top->addWidget(ControlPaint::plainLabel(row.title, ODFont::mono(10.5, QFont::DemiBold), ODColor::textBright));
    auto* name = new ElidedLabel(Qt::ElideMiddle, ODFont::title(10.5, QFont::Medium), ODColor::textTertiary);
    name->setFullText(row.name);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(name, 1);
    top->addWidget(ControlPaint::plainLabel(row.utilization, ODFont::mono(10.5), row.utilizationColor));
    top->addWidget(ControlPaint::plainLabel(row.memory, ODFont::mono(10.5), ODColor::pink));
    top->addWidget(ControlPaint::plainLabel(row.temperature, ODFont::mono(10.5), row.temperatureColor));

    auto* second = new QWidget;
    QHBoxLayout* bars = line(second, 4);
    bars->addWidget(new ODBar({row.utilizationFraction, row.utilizationColor, 3}), 1);
    bars->addWidget(new ODBar({row.memoryFraction, ODColor::pink, 3}), 1);

    QWidget* lines = SheetParts::column({first, second}, 5);
    QWidget* divided = SheetParts::dividedRow(lines, 6, true);
    divided->setObjectName(QStringLiteral("server-gpu-row-%1").arg(row.index));
    return divided;
}

QWidget* originRow(const ServerDetailOrigin& origin)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("server-origin-row"));
    QHBoxLayout* layout = line(row, 8);
    layout->addWidget(new ODDot({origin.color, true, 6}), 0, Qt::AlignVCenter);
    layout->addWidget(ControlPaint::plainLabel(origin.remoteIP, ODFont::mono(10.5), ODColor::textData), 0,
                      Qt::AlignVCenter);
    if (origin.countryCode)
        layout->addWidget(ControlPaint::plainLabel(*origin.countryCode, ODFont::mono(9.5), ODColor::textDim), 0,
                          Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(ControlPaint::plainLabel(origin.outcome, ODFont::mono(9.5), origin.color), 0, Qt::AlignVCenter);
    return row;
}

} // namespace

ODServerDetailSheet::ODServerDetailSheet(
    TelemetryStore& store, const Preferences& preferences, ServerConfig config, Clock clock, QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_config(std::move(config))
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("server-detail-sheet"));
    resize(idealServerSheetSize);
    body()->addWidget(makeGPUCard());
    body()->addWidget(makeTrendCard());
    m_stats = new ODRunStatsGrid(statCellWidth);
    m_stats->setObjectName(QStringLiteral("server-stats-grid"));
    body()->addWidget(m_stats);
    auto* row = new QWidget;
    QHBoxLayout* columns = line(row, 12);
    columns->addWidget(makeNetworkCard(), 1);
    columns->addWidget(makeOriginsCard(), 1);
    body()->addWidget(row);
    body()->addStretch(1);
    connect(&store, &TelemetryStore::changed, this, &ODServerDetailSheet::follow);
    refresh();
}

QWidget* ODServerDetailSheet::makeGPUCard()
{
    m_gpuEyebrow = new ODEyebrow({QStringLiteral("GPUs"), std::nullopt, ODColor::teal});
    m_gpuEyebrow->setObjectName(QStringLiteral("server-gpu-eyebrow"));
    m_gpuRows = SheetParts::column({}, 2);
    m_noGPUs = emptyText(QStringLiteral("no GPU telemetry reported"));
    m_noGPUs->setObjectName(QStringLiteral("server-no-gpus"));
    return card(SheetParts::column({m_gpuEyebrow, m_gpuRows, m_noGPUs}), 17, false);
}

QWidget* ODServerDetailSheet::makeTrendCard()
{
    auto* header = new QWidget;
    QHBoxLayout* headerRow = line(header, 8);
    headerRow->setContentsMargins(0, 0, 0, 8);
    auto* caption = new ElidedLabel(Qt::ElideRight, captionFont(), ODColor::textTertiary);
    caption->setFullText(QStringLiteral("GPU UTIL + POWER TREND"));
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_latest = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::amber);
    m_latest->setObjectName(QStringLiteral("server-trend-latest"));
    headerRow->addWidget(caption, 1, Qt::AlignBaseline);
    headerRow->addWidget(m_latest, 0, Qt::AlignBaseline);

    // The power line lies over the utilisation line in one cell.
    auto* layer = new QWidget;
    auto* overlay = new QGridLayout(layer);
    overlay->setContentsMargins(0, 0, 0, 0);
    m_util = new ODWaveChart;
    m_util->setObjectName(QStringLiteral("server-trend-util"));
    m_power = new ODWaveChart;
    m_power->setObjectName(QStringLiteral("server-trend-power"));
    overlay->addWidget(m_util, 0, 0);
    overlay->addWidget(m_power, 0, 0);
    m_progress = new ODHistoryProgress(0, chartHeight);
    m_progress->setObjectName(QStringLiteral("server-trend-progress"));
    m_chartArea = new QStackedWidget;
    m_chartArea->addWidget(layer);
    m_chartArea->addWidget(m_progress);
    m_chartArea->setFixedHeight(chartHeight);

    auto* legend = new QWidget;
    QHBoxLayout* legendRow = line(legend, 16);
    legendRow->setContentsMargins(0, 6, 0, 0);
    legendRow->addWidget(ControlPaint::plainLabel(QStringLiteral("\u2014 avg util"), ODFont::mono(9.5), ODColor::teal));
    legendRow->addWidget(
        ControlPaint::plainLabel(QStringLiteral("\u2013 \u2013 total power"), ODFont::mono(9.5), ODColor::amber));
    legendRow->addStretch(1);
    return card(SheetParts::column({header, m_chartArea, legend}), 17, false);
}

QWidget* ODServerDetailSheet::makeNetworkCard()
{
    m_network = new ODConfigGrid;
    m_network->setObjectName(QStringLiteral("server-network-grid"));
    m_insights = ControlPaint::plainLabel({}, ODFont::title(10.5, QFont::Medium), ODColor::textDim);
    m_insights->setObjectName(QStringLiteral("server-network-insights"));
    m_insights->setContentsMargins(0, 10, 0, 0);
    m_noNetwork = emptyText(QStringLiteral("no network telemetry reported"));
    m_noNetwork->setObjectName(QStringLiteral("server-no-network"));
    QWidget* content = SheetParts::column(
        {new ODEyebrow({QStringLiteral("Network"), std::nullopt, ODColor::teal}), m_network, m_insights, m_noNetwork});
    static_cast<QVBoxLayout*>(content->layout())->addStretch(1);
    return card(content, 17, true);
}

QWidget* ODServerDetailSheet::makeOriginsCard()
{
    auto* caption = new ElidedLabel(Qt::ElideRight, captionFont(), ODColor::tealSoft);
    caption->setFullText(QStringLiteral("SSH AUTH ORIGINS"));
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_originRows = SheetParts::column({}, 7);
    m_noOrigins = ControlPaint::plainLabel(QStringLiteral("no SSH auth events reported"),
                                           ODFont::title(11.5, QFont::Medium), ODColor::textDim);
    m_noOrigins->setObjectName(QStringLiteral("server-no-origins"));
    m_noOrigins->setAlignment(Qt::AlignCenter);
    m_noOrigins->setMinimumHeight(originsHeight);
    m_originArea = new QWidget;
    auto* rowsColumn = new QVBoxLayout(m_originArea);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->addWidget(m_originRows);
    rowsColumn->addStretch(1);
    m_originArea->setMinimumHeight(originsHeight);
    QWidget* content = SheetParts::column({caption, m_originArea, m_noOrigins}, 8);
    static_cast<QVBoxLayout*>(content->layout())->addStretch(1);
    return card(content, 15, true);
}

bool ODServerDetailSheet::showsHistoryProgress() const
{
    return m_chartArea->currentIndex() == 1;
}

qint64 ODServerDetailSheet::historyProgressCount() const
{
    return m_progress->sampleCount();
}

void ODServerDetailSheet::follow(StoreField field)
{
    if (field == StoreField::snapshot)
        refresh();
}

void ODServerDetailSheet::refresh()
{
    ServerDetailFigures f
        = ServerDetailFigures::make(m_config, m_store.visibleSnapshot(), m_store.snapshotHistory(), m_clock());
    if (m_shown && f == m_figures)
        return;
    setHeading(f.title, f.host);
    showGPUs(f);
    showTrend(f);
    m_stats->setCells(f.statCells);
    showNetwork(f);
    showOrigins(f);
    m_figures = std::move(f);
    m_shown = true;
}

void ODServerDetailSheet::showGPUs(const ServerDetailFigures& f)
{
    m_gpuEyebrow->setValue({QStringLiteral("GPUs"), f.deviceCount, ODColor::teal});
    m_noGPUs->setVisible(f.gpus.isEmpty());
    m_gpuRows->setVisible(!f.gpus.isEmpty());
    if (m_shown && f.gpus == m_figures.gpus)
        return;
    clearRows(m_gpuRows);
    for (const ServerDetailGPURow& row : f.gpus)
        m_gpuRows->layout()->addWidget(gpuRow(row));
}

void ODServerDetailSheet::showTrend(const ServerDetailFigures& f)
{
    const Motion glide = m_preferences.reduceMotion() ? Motion::none() : Motion::easeInOut(seriesGlideSeconds);
    m_util->setMotion(glide);
    m_power->setMotion(glide);
    m_latest->setText(f.latest.value_or(QString()));
    m_latest->setVisible(f.latest.has_value());
    m_util->setValue({f.utilHistory, ODColor::teal, 0.08, 1.6, false, std::pair(0.0, 100.0)});
    m_power->setValue({f.powerHistory, ODColor::amber, 0, 1.4, true, std::nullopt});
    m_power->setVisible(f.powerHistory.size() >= 2);
    m_progress->setSampleCount(f.utilHistory.size());
    m_chartArea->setCurrentIndex(f.utilHistory.size() < 2 ? 1 : 0);
}

void ODServerDetailSheet::showNetwork(const ServerDetailFigures& f)
{
    m_network->setValue({f.networkRows, 2});
    m_network->setVisible(f.hasNetwork);
    m_insights->setText(f.insightLine.value_or(QString()));
    m_insights->setVisible(f.insightLine.has_value());
    m_noNetwork->setVisible(!f.hasNetwork);
}

void ODServerDetailSheet::showOrigins(const ServerDetailFigures& f)
{
    m_originArea->setVisible(!f.origins.isEmpty());
    m_noOrigins->setVisible(f.origins.isEmpty());
    if (m_shown && f.origins == m_figures.origins)
        return;
    clearRows(m_originRows);
    for (const ServerDetailOrigin& origin : f.origins)
        m_originRows->layout()->addWidget(originRow(origin));
}

} // namespace kestrov
