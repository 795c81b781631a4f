#pragma once

#include "design/surfaces/ODCard.h"
#include "model/StudentUsage.h"

class QStackedLayout;

namespace kestrov {

class ODHistoryProgress;
class ODUsageTextRow;
class ODWaveChart;

// The student's GPU memory over the history on the screen's fixed scale (0 to the ceiling, so an old value above
// today's ceiling reaches over the top), easing to a new series over 0.6 s; a series of fewer than two values shows
// how far the history window has filled instead.
class ODUsageGPUMemTrendCard : public ODCard {
    Q_OBJECT

public:
    static constexpr int chartHeight = 130;
    static constexpr int glideMs = 600;

    explicit ODUsageGPUMemTrendCard(QWidget* parent = nullptr);

    void setInput(const StudentUsage& student, double gpuMemCeiling, const QList<double>& history);
    ODUsageTextRow* header() const { return m_header; }
    ODUsageTextRow* legend() const { return m_legend; }
    ODWaveChart* chart() const { return m_chart; }
    ODHistoryProgress* progress() const { return m_progress; }
    bool showsChart() const;

private:
    ODUsageTextRow* m_header;
    QStackedLayout* m_area;
    ODWaveChart* m_chart;
    ODHistoryProgress* m_progress;
    ODUsageTextRow* m_legend;
};

} // namespace kestrov
