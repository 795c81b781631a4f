#pragma once

#include "screens/wizard/agent/AgentWizardSettings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kestrov {

class AgentCapabilityCard;
class AgentWizardNumberField;
class AgentWizardReviewRow;

// The sheet in which a user chooses what a server's telemetry agent exposes and with which limits. It edits a
// working copy and hands the result only to `onApply`; it never closes itself, Escape included: closing is
// the opener's business in its callbacks.
class AgentWizardView : public QDialog {
    Q_OBJECT

public:
    // `serverName`: the server whose agent is set up, as the texts name it.
    AgentWizardView(const QString& serverName,
                    const AgentWizardSettings& initialSettings,
                    std::function<void()> onCancel,
                    std::function<void(const AgentWizardSettings&)> onApply,
                    QWidget* parent = nullptr);
    ~AgentWizardView() override;

    const AgentWizardSettings& draft() const { return m_draft; }

    const QList<AgentCapabilityCard*>& cards() const { return m_cards; }
    AgentWizardNumberField* portField() const { return m_port; }
    AgentWizardNumberField* processLimitField() const { return m_processLimit; }
    AgentWizardNumberField* summaryDaysField() const { return m_summaryDays; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* defaultsButton() const { return m_defaults; }
    QPushButton* applyButton() const { return m_apply; }
    // The review's values top to bottom, and the validation messages shown under them.
    QStringList reviewValues() const;
    QStringList shownMessages() const;
    QString loopbackNote() const;

    // Escape and the window's close button ask the opener through `onCancel`.
    void reject() override;

private:
    QWidget* header();
    QWidget* capabilityPanel();
    QWidget* apiPanel();
    QWidget* limitsPanel();
    QWidget* accessNotice();
    QWidget* reviewPanel();
    QWidget* footer();
    void changed();
    void useDefaults();
    void apply();

    QString m_serverName;
    AgentWizardSettings m_draft;
    std::function<void()> m_onCancel;
    std::function<void(const AgentWizardSettings&)> m_onApply;
    QList<AgentCapabilityCard*> m_cards;
    AgentWizardNumberField* m_port = nullptr;
    AgentWizardNumberField* m_processLimit = nullptr;
    AgentWizardNumberField* m_summaryDays = nullptr;
    QLabel* m_loopbackNote = nullptr;
    QList<AgentWizardReviewRow*> m_review;
    QWidget* m_messages = nullptr;
    QVBoxLayout* m_messageLines = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace kestrov
