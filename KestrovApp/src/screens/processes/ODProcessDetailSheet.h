#pragma once

#include "screens/processes/ProcessDetailFigures.h"
#include "screens/sheet/ODDetailSheet.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace kestrov {

class ElidedLabel;
class ODEyebrow;

// One process in depth: its full command, its facts, its CPU, memory and GPU-memory use, the workload class read
// from them and whether the viewer may signal it, following the processes screen's request in flight and its
// outcome. It offers no way to terminate: requests start from the table.
class ODProcessDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumProcessSheetSize{760, 600};
    static constexpr QSize idealProcessSheetSize{860, 660};

    struct Input {
        ProcessStat process;
        std::optional<RemoteProcessTerminationEligibility> eligibility;
        bool isTerminating = false;
        std::optional<RemoteProcessTerminationResult> lastResult;
        QDateTime now; // ages the capture
    };

    explicit ODProcessDetailSheet(const Preferences& preferences, QWidget* parent = nullptr);

    void setInput(const Input& input);

    QString processID() const { return m_processID; }
    QLabel* commandLabel() const { return m_command; }
    const QList<ODProcessFact>& shownFacts() const { return m_facts; }
    const QList<ODProcessResource>& shownResources() const { return m_resources; }
    ODProcessEligibilityStatus shownStatus() const;
    QString classificationLabel() const;
    QString eligibilityMessage() const;

private:
    QWidget* makeCommandCard();
    QWidget* makeFactsCard();
    QWidget* makeResourceCard();
    QWidget* makeClassificationCard();
    QWidget* makeEligibilityCard();
    void showFacts(const QList<ODProcessFact>& facts);
    void showResources(const QList<ODProcessResource>& resources);

    QString m_processID;
    QLabel* m_command = nullptr;
    QGridLayout* m_factGrid = nullptr;
    QList<QLabel*> m_factKeys;
    QList<ElidedLabel*> m_factValues;
    QList<ODProcessFact> m_facts;
    QVBoxLayout* m_resourceColumn = nullptr;
    QList<ODProcessResource> m_resources;
    ODEyebrow* m_classEyebrow = nullptr;
    QLabel* m_classDetail = nullptr;
    ODEyebrow* m_eligibilityEyebrow = nullptr;
    QLabel* m_eligibilityMessage = nullptr;
    QLabel* m_reason = nullptr;
    QLabel* m_pressure = nullptr;
};

} // namespace kestrov
