#pragma once

#include "model/ProcessStat.h"
#include "model/StudentUsage.h"
#include "screens/sheet/ODDetailSheet.h"

namespace kestrov {

class ODAvatar;
class ODStudentDirectory;
class ODUsageCommandHistoryCard;
class ODUsageGPUMemTrendCard;
class ODUsageLoginHistoryCard;
class ODUsageProcessBreakdownGrid;
class ODUsageShareInsightCard;
class ODUsageTextRow;

// What the sheet shows of one student, rebuilt from every snapshot while it is open.
struct ODUsageStudentDetailInput {
    StudentUsage student;
    double gpuMemCeiling = 8;
    QList<double> gpuMemHistory; // oldest first
    QList<ProcessStat> processes; // the user's, in the snapshot's order
    double totalGPUMemoryGB = 0; // over every listed student
    double totalCPUPercent = 0;
};

// One student in detail: their avatar, name, user name and state line over five cards: the GPU memory trend, the
// process breakdown, the share of the lab, and the command and login histories side by side. At least 720 × 600,
// opened at 860 × 680.
class ODUsageStudentDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize studentMinimumSize{720, 600};
    static constexpr QSize studentIdealSize{860, 680};

    ODUsageStudentDetailSheet(const Preferences& preferences,
                              const ODStudentDirectory& directory,
                              QWidget* parent = nullptr);

    void setInput(const ODUsageStudentDetailInput& input);
    const ODUsageStudentDetailInput& input() const { return m_input; }

    ODAvatar* avatar() const { return m_avatar; }
    ODUsageTextRow* subline() const { return m_subline; }
    ODUsageGPUMemTrendCard* trendCard() const { return m_trend; }
    ODUsageProcessBreakdownGrid* breakdownCard() const { return m_breakdown; }
    ODUsageShareInsightCard* shareCard() const { return m_share; }
    ODUsageCommandHistoryCard* commandCard() const { return m_commands; }
    ODUsageLoginHistoryCard* loginCard() const { return m_logins; }

private:
    const ODStudentDirectory& m_directory;
    ODUsageStudentDetailInput m_input;
    ODAvatar* m_avatar;
    ODUsageTextRow* m_subline;
    ODUsageGPUMemTrendCard* m_trend;
    ODUsageProcessBreakdownGrid* m_breakdown;
    ODUsageShareInsightCard* m_share;
    ODUsageCommandHistoryCard* m_commands;
    ODUsageLoginHistoryCard* m_logins;
};

} // namespace kestrov
