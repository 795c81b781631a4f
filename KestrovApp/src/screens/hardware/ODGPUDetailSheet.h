#pragma once

#include "screens/hardware/GPUDetailFigures.h"
#include "screens/sheet/ODDetailSheet.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kestrov {

class ODEyebrow;
class ODKPIRow;
class ODWaveChart;

// One GPU of one server in depth: its metric tiles, its utilisation, temperature and power over the history,
// the insights derived from its reading and the server's processes that hold GPU memory. Keeps nothing of its own:
// every setInput() redraws it from the values given.
class ODGPUDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumGPUSheetSize{760, 600};
    static constexpr QSize idealGPUSheetSize{880, 680};
    static constexpr int chartHeight = 70;
    static constexpr double tileGlideSeconds = 0.22;

    struct Input {
        ServerSummary server;
        GPUStat gpu;
        QList<ProcessStat> allProcesses;
        QList<AppSnapshot> history; // oldest first
        QList<ServerSummary> servers; // the snapshot's, to tell whether another server shares this one's name
    };

    explicit ODGPUDetailSheet(const Preferences& preferences, QWidget* parent = nullptr);

    void setInput(const Input& input);

    ODKPIRow* gauges() const { return m_gauges; }
    const QList<ODGPUTrend>& trends() const { return m_trends; }
    bool trendShowsChart(int card) const;
    QList<ODGPUInsight> shownInsights() const { return m_insights; }
    const QList<ODGPUProcessLine>& processLines() const { return m_lines; }
    QString processesTrailing() const;

private:
    struct TrendCard {
        ODEyebrow* eyebrow;
        QStackedWidget* body;
        QLabel* gathering;
        ODWaveChart* chart;
    };
    struct InsightRow {
        QLabel* caption;
        QLabel* value;
        QLabel* detail;
    };

    QWidget* makeTrendRow();
    QWidget* makeInsightsCard();
    QWidget* makeProcessesCard();
    void showProcesses(const QList<ProcessStat>& processes);

    const Preferences& m_preferences;
    ODKPIRow* m_gauges = nullptr;
    QList<TrendCard> m_trendCards;
    QList<ODGPUTrend> m_trends;
    QList<InsightRow> m_insightRows;
    QList<ODGPUInsight> m_insights;
    ODEyebrow* m_processesEyebrow = nullptr;
    QLabel* m_noProcesses = nullptr;
    QWidget* m_processRows = nullptr;
    QVBoxLayout* m_processLayout = nullptr;
    QList<ODGPUProcessLine> m_lines;
};

} // namespace kestrov
