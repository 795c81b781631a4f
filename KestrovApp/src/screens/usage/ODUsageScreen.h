#pragma once

#include "screens/usage/ODUsageFigures.h"
#include "stage/ODScreen.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrov {

class FillGridLayout;
class ODCard;
class ODEmptyState;
class ODScreenHeading;
class ODStudentDirectory;
class ODUsageAdvisorBanner;
class ODUsageStudentCard;
class ODUsageStudentDetailSheet;
class WidgetFades;

// Usage Insights: what the servers' agents report per user. The heading, then "No usage data" while no summary is
// in, else the advisor banner of the latest summary over a grid of student cards (or "No active students"). Cards
// follow their users across snapshots: a user that joins fades in from the top, one that leaves fades out where it
// stood, over 0.25 s. A user reported by two servers has two cards. Pressing a card opens the user's detail sheet,
// which follows every new snapshot; "Done", Escape, or the user leaving the list close it and clear the choice.
class ODUsageScreen : public ODScreen {
    Q_OBJECT

public:
    static constexpr double cardTransitionSeconds = 0.25;

    // `directory` names the users and gives their photos; the program's installed one when none is given.
    explicit ODUsageScreen(const ODScreenServices& services,
                           const ODStudentDirectory* directory = nullptr,
                           QWidget* parent = nullptr);
    ~ODUsageScreen() override;

    void setStageContext(const ODStageContext& context) override;
    // Replaces the clock that reads the last logins' age (captures and tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The user whose detail is chosen; none until a card is pressed.
    const std::optional<QString>& detailUsername() const { return m_detailUsername; }
    void openDetail(const QString& username);
    void clearDetail();

    const QList<StudentUsage>& students() const { return m_students; }
    double gpuMemCeiling() const { return m_ceiling; }
    ODScreenHeading* heading() const { return m_heading; }
    ODUsageAdvisorBanner* banner() const { return m_banner; }
    bool showsNoUsageData() const;
    bool showsNoActiveStudents() const;
    const QList<ODUsageStudentCard*>& cards() const { return m_cards; }
    const QList<QString>& cardKeys() const { return m_keys; }
    // The open detail sheet; none while no listed user is chosen.
    ODUsageStudentDetailSheet* detailSheet() const { return m_sheet; }

signals:
    void detailUsernameChanged();

private:
    void syncCards();
    void syncSheet();

    ODScreenServices m_services;
    const ODStudentDirectory& m_directory;
    ODStageContext m_context;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QList<StudentUsage> m_students;
    double m_ceiling = ODUsageFigures::minimumCeilingGB;
    std::optional<QString> m_detailUsername;

    ODScreenHeading* m_heading = nullptr;
    ODCard* m_noUsage = nullptr;
    QWidget* m_content = nullptr;
    ODUsageAdvisorBanner* m_banner = nullptr;
    ODCard* m_noStudents = nullptr;
    QWidget* m_grid = nullptr;
    FillGridLayout* m_gridLayout = nullptr;
    WidgetFades* m_fades = nullptr;
    QList<ODUsageStudentCard*> m_cards;
    QList<QString> m_keys;
    ODUsageStudentDetailSheet* m_sheet = nullptr;
};

} // namespace kestrov
