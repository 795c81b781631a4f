#pragma once

#include "screens/runs/RunDetailFigures.h"
#include "screens/sheet/ODDetailSheet.h"

class QLabel;
class QStackedWidget;

namespace kestrov {

class ElidedLabel;
class ODCard;
class ODCheckpointPill;
class ODLogTail;
class ODRunKeyValueGrid;
class ODRunStatsGrid;
class ODWaveChart;

// One run in depth. A run with training signal shows its loss curve (train and validation on one scale), six
// figures, its hyperparameters with its previous and best checkpoints, and its log tail; a plain workload shows
// its utilisation trend, five figures, its runtime facts and its log tail. The runs screen hands it the run as each
// new snapshot holds it, and the sheet follows in place: charts glide 0.6 s to a new series of the same
// length and the log's rows move 0.25 s, at once while the viewer asks for less motion.
class ODRunDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumRunSheetSize{760, 560};
    static constexpr QSize idealRunSheetSize{880, 680};
    static constexpr int chartHeight = 130;
    static constexpr int logHeight = 150;
    static constexpr double chartGlideSeconds = 0.6;
    static constexpr double logMoveSeconds = 0.25;

    explicit ODRunDetailSheet(const Preferences& preferences, QWidget* parent = nullptr);

    void setInput(const TrainingRun& run, const QList<double>& utilSeries, const QDateTime& now);

    const ODRunDetailFigures& figures() const { return m_figures; }
    ODRunStatsGrid* statsGrid() const { return m_stats; }
    QLabel* chartHeader() const { return m_chartHeader; }
    bool showsChart() const;
    bool showsLogTail() const;
    ODWaveChart* trainChart() const { return m_train; }
    ODWaveChart* valChart() const { return m_val; }
    ODLogTail* logTail() const { return m_log; }
    ODRunKeyValueGrid* hyperparameterGrid() const { return m_hyperparameters; }
    ODRunKeyValueGrid* factGrid() const { return m_facts; }
    QWidget* hyperparameterCard() const { return m_hyperCard; }
    QWidget* factCard() const { return m_factCard; }
    ODCheckpointPill* previousPill() const { return m_previous; }
    ODCheckpointPill* bestPill() const { return m_best; }
    QWidget* checkpointSection() const { return m_checkpoints; }

private:
    QWidget* makeChartCard();
    QWidget* makeHyperparametersCard();
    QWidget* makeFactsCard();
    QWidget* makeLogCard();
    void showChart(const ODRunDetailFigures& f);

    const Preferences& m_preferences;
    ODRunDetailFigures m_figures;
    bool m_shown = false;

    ElidedLabel* m_chartCaption = nullptr;
    QLabel* m_chartHeader = nullptr;
    QStackedWidget* m_chartArea = nullptr;
    ODWaveChart* m_train = nullptr;
    ODWaveChart* m_val = nullptr;
    QLabel* m_chartWaiting = nullptr;
    QLabel* m_legendFirst = nullptr;
    QLabel* m_legendSecond = nullptr;
    ODRunStatsGrid* m_stats = nullptr;
    QWidget* m_hyperCard = nullptr;
    ODRunKeyValueGrid* m_hyperparameters = nullptr;
    QLabel* m_noHyperparameters = nullptr;
    QWidget* m_checkpoints = nullptr;
    ODCheckpointPill* m_previous = nullptr;
    ODCheckpointPill* m_best = nullptr;
    QWidget* m_factCard = nullptr;
    ODRunKeyValueGrid* m_facts = nullptr;
    ElidedLabel* m_logCaption = nullptr;
    QStackedWidget* m_logArea = nullptr;
    ODLogTail* m_log = nullptr;
};

} // namespace kestrov
