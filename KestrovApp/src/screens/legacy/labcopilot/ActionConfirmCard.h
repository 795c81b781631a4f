#pragma once

#include "screens/legacy/labcopilot/CopilotAction.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kestrov {

// One proposed action, 240 points wide: its kind's symbol and label, its detail in two lines, why it was not run
// once confirmed, and Confirm and Dismiss. Confirm turns off at its press and stays off once the action is confirmed;
// Dismiss works in every state.
class ActionConfirmCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 240;

    ActionConfirmCard(CopilotAction action,
                      std::function<void(const CopilotAction&)> onConfirm,
                      std::function<void(const CopilotAction&)> onDismiss,
                      QWidget* parent = nullptr);

    const CopilotAction& action() const { return m_action; }
    // The same action as the service now holds it.
    void setAction(const CopilotAction& action);
    bool isConfirming() const { return m_confirming; }

    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* dismissButton() const { return m_dismiss; }
    QWidget* reasonRow() const { return m_reasonRow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void display(const CopilotAction& action);

    CopilotAction m_action;
    std::function<void(const CopilotAction&)> m_onConfirm;
    std::function<void(const CopilotAction&)> m_onDismiss;
    bool m_confirming = false;
    QLabel* m_label;
    QLabel* m_detail;
    QWidget* m_reasonRow;
    QLabel* m_reason;
    QPushButton* m_confirm;
    QPushButton* m_dismiss;
};

} // namespace kestrov
