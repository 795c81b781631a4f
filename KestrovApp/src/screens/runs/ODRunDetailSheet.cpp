#include "screens/runs/ODRunDetailSheet.h"

#include "design/components/ODEyebrow.h"
#include "design/components/ODLogTail.h"
#include "design/components/ODWaveChart.h"
#include "design/controls/ControlPaint.h"
#include "design/motion/Motion.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/runs/ODCheckpointPill.h"
#include "screens/runs/ODRunKeyValueGrid.h"
#include "screens/runs/ODRunStatsGrid.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QFont captionFont(qreal tracking)
{
    return TextLine::tracked(ODFont::title(9, QFont::DemiBold), tracking);
}

QLabel* waitingLabel(const QString& text)
{
    QLabel* label = ControlPaint::plainLabel(text, ODFont::title(11.5, QFont::Medium), ODColor::textDim);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

ODCard* card(QWidget* content, qreal padding, bool fill)
{
    auto* card = new ODCard(padding, fill);
    card->setContent(content);
    return card;
}

// A caption that keeps to one line whatever its length: the card, not the run's name, decides the width.
ElidedLabel* captionLabel(const QColor& color)
{
    auto* label = new ElidedLabel(Qt::ElideRight, captionFont(2.34), color);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void tint(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ODRunDetailSheet::ODRunDetailSheet(const Preferences& preferences, QWidget* parent)
    : ODDetailSheet(preferences, parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("run-sheet"));
    setMinimumSize(minimumRunSheetSize);
    resize(idealRunSheetSize);
    setTitleElision(Qt::ElideMiddle);
    body()->addWidget(makeChartCard());
    m_stats = new ODRunStatsGrid;
    body()->addWidget(m_stats);
    auto* row = new QWidget;
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    m_hyperCard = makeHyperparametersCard();
    m_factCard = makeFactsCard();
    columns->addWidget(m_hyperCard, 1, Qt::AlignTop);
    columns->addWidget(m_factCard, 1, Qt::AlignTop);
    columns->addWidget(makeLogCard(), 1, Qt::AlignTop);
    body()->addWidget(row);
    body()->addStretch(1);
}

QWidget* ODRunDetailSheet::makeChartCard()
{
    m_chartCaption = captionLabel(ODColor::textTertiary);
    m_chartHeader = ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::cyan);
    m_chartHeader->setObjectName(QStringLiteral("run-chart-header"));
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 8);
    headerRow->setSpacing(8);
    headerRow->addWidget(m_chartCaption, 1, Qt::AlignBaseline);
    headerRow->addWidget(m_chartHeader, 0, Qt::AlignBaseline);

    // The validation curve lies over the training curve in one cell.
    auto* layer = new QWidget;
    auto* overlay = new QGridLayout(layer);
    overlay->setContentsMargins(0, 0, 0, 0);
    m_train = new ODWaveChart;
    m_val = new ODWaveChart;
    overlay->addWidget(m_train, 0, 0);
    overlay->addWidget(m_val, 0, 0);
    m_chartWaiting = waitingLabel({});
    m_chartArea = new QStackedWidget;
    m_chartArea->addWidget(layer);
    m_chartArea->addWidget(m_chartWaiting);
    m_chartArea->setFixedHeight(chartHeight);

    auto* legend = new QWidget;
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 6, 0, 0);
    legendRow->setSpacing(16);
    m_legendFirst = ControlPaint::plainLabel({}, ODFont::mono(9.5), ODColor::teal);
    m_legendSecond = ControlPaint::plainLabel({}, ODFont::mono(9.5), ODColor::purple);
    legendRow->addWidget(m_legendFirst);
    legendRow->addWidget(m_legendSecond);
    legendRow->addStretch(1);
    return card(SheetParts::column({header, m_chartArea, legend}), 17, false);
}

QWidget* ODRunDetailSheet::makeHyperparametersCard()
{
    m_hyperparameters = new ODRunKeyValueGrid;
    m_noHyperparameters = waitingLabel(QStringLiteral("no hyperparameters reported"));
    m_noHyperparameters->setContentsMargins(0, 20, 0, 20);

    QLabel* caption = ControlPaint::plainLabel(QStringLiteral("CHECKPOINTS"), captionFont(2.16), ODColor::textDim);
    caption->setContentsMargins(0, 12, 0, 0);
    m_previous = new ODCheckpointPill;
    m_previous->setObjectName(QStringLiteral("run-checkpoint-previous"));
    m_best = new ODCheckpointPill;
    m_best->setObjectName(QStringLiteral("run-checkpoint-best"));
    auto* pills = new QWidget;
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 8, 0, 0);
    pillRow->setSpacing(8);
    pillRow->addWidget(m_previous);
    pillRow->addWidget(m_best);
    pillRow->addStretch(1);
    m_checkpoints = SheetParts::column({caption, pills});
    return card(SheetParts::column({new ODEyebrow({QStringLiteral("Hyperparameters"), std::nullopt, ODColor::teal}),
                                    m_hyperparameters, m_noHyperparameters, m_checkpoints}),
                17, true);
}

QWidget* ODRunDetailSheet::makeFactsCard()
{
    m_facts = new ODRunKeyValueGrid;
    return card(SheetParts::column({new ODEyebrow({QStringLiteral("Runtime"), std::nullopt, ODColor::teal}), m_facts}),
                17, true);
}

QWidget* ODRunDetailSheet::makeLogCard()
{
    m_logCaption = captionLabel(ODColor::tealSoft);
    m_log = new ODLogTail({{}, logHeight});
    m_log->setObjectName(QStringLiteral("run-log-tail"));
    QLabel* empty = waitingLabel(QStringLiteral("no log output yet"));
    empty->setMinimumHeight(logHeight);
    m_logArea = new QStackedWidget;
    m_logArea->addWidget(m_log);
    m_logArea->addWidget(empty);
    return card(SheetParts::column({m_logCaption, m_logArea}, 8), 15, true);
}

void ODRunDetailSheet::setInput(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now)
{
    ODRunDetailFigures f = RunDetailFigures::make(run, utilSeries, now);
    if (m_shown && f == m_figures)
        return;
    setHeading(f.title, f.subtitle);
    showChart(f);
    m_stats->setCells(f.stats);

    m_hyperCard->setVisible(f.training);
    m_factCard->setVisible(!f.training);
    m_hyperparameters->setPairs(f.hyperparameters);
    m_hyperparameters->setVisible(!f.hyperparameters.isEmpty());
    m_noHyperparameters->setVisible(f.hyperparameters.isEmpty());
    m_checkpoints->setVisible(f.hasCheckpoints());
    m_previous->setVisible(f.previousPill.has_value());
    m_previous->setValue({f.previousPill.value_or(QString()), false});
    m_best->setVisible(f.bestPill.has_value());
    m_best->setValue({f.bestPill.value_or(QString()), true});
    m_facts->setPairs(f.facts);

    m_logCaption->setFullText(f.logCaption);
    m_log->setMotion(m_preferences.reduceMotion() ? Motion::none() : Motion::easeOut(logMoveSeconds));
    m_log->setValue({f.logLines, logHeight});
    m_logArea->setCurrentIndex(f.logLines.isEmpty() ? 1 : 0);
    m_figures = std::move(f);
    m_shown = true;
}

void ODRunDetailSheet::showChart(const ODRunDetailFigures& f)
{
    const Motion glide = m_preferences.reduceMotion() ? Motion::none() : Motion::easeInOut(chartGlideSeconds);
    m_train->setMotion(glide);
    m_val->setMotion(glide);
    m_chartCaption->setFullText(f.chartCaption);
    m_chartHeader->setText(f.chartHeader);
    tint(m_chartHeader, f.training ? ODColor::cyan : ODColor::amber);
    if (f.training) {
        m_train->setValue({f.trainSeries, ODColor::teal, 0.08, 1.6, false, f.range});
        m_val->setValue({f.valSeries, ODColor::purple, 0, 1.4, true, f.range});
        m_val->setVisible(f.valSeries.size() >= 2);
        m_legendFirst->setText(QStringLiteral("— train"));
        m_legendSecond->setText(QStringLiteral("– – val"));
        tint(m_legendFirst, ODColor::teal);
        tint(m_legendSecond, ODColor::purple);
    } else {
        m_train->setValue({f.trainSeries, ODColor::amber, 0.1, 1.6, false, f.range});
        m_val->setValue({});
        m_val->setVisible(false);
        m_legendFirst->setText(QStringLiteral("— gpu util"));
        m_legendSecond->setText(QStringLiteral("0–100%"));
        tint(m_legendFirst, ODColor::amber);
        tint(m_legendSecond, ODColor::textDim);
    }
    m_chartWaiting->setText(f.chartWaiting);
    m_chartArea->setCurrentIndex(f.charts() ? 0 : 1);
}

bool ODRunDetailSheet::showsChart() const
{
    return m_chartArea->currentIndex() == 0;
}

bool ODRunDetailSheet::showsLogTail() const
{
    return m_logArea->currentIndex() == 0;
}

} // namespace kestrov
