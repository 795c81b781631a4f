#pragma once

#include "design/surfaces/ODCard.h"
#include "model/StudentUsage.h"

namespace kestrov {

// The student's part of the GPU memory and CPU of every listed student, as the client works it out.
class ODUsageShareInsightCard : public ODCard {
    Q_OBJECT

public:
    explicit ODUsageShareInsightCard(QWidget* parent = nullptr);

    void setInput(const StudentUsage& student, double totalGPUMemoryGB, double totalCPUPercent);
    QString gpuShareText() const;
    QString cpuShareText() const;

private:
    class Figures;
    Figures* m_figures;
};

} // namespace kestrov
