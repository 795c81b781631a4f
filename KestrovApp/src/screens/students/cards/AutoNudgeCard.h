#pragma once

#include "fairshare/NudgeSuggestion.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kestrov {

class FairShareLedger;
class OrivStyledButton;

// The ledger's proposed nudge to the week's top consumer: the message, then either "Confirm & Note" and
// "Dismiss", or once confirmed the note that nothing is sent and "Done". Confirming only notes; dismissing, the
// close button and "Done" clear the ledger's pending nudge. Nothing is sent, animated or written.
class AutoNudgeCard : public QWidget {
    Q_OBJECT

public:
    AutoNudgeCard(FairShareLedger* ledger, const NudgeSuggestion& nudge, QWidget* parent = nullptr);

    // Shows `nudge`; a different suggestion starts unconfirmed.
    void setNudge(const NudgeSuggestion& nudge);
    const NudgeSuggestion& nudge() const { return m_nudge; }
    bool showsConfirmation() const { return m_showConfirmation; }

    QLabel* messageLabel() const { return m_message; }
    QAbstractButton* closeButton() const { return m_close; }
    OrivStyledButton* confirmButton() const { return m_confirm; }
    OrivStyledButton* dismissButton() const { return m_dismiss; }
    OrivStyledButton* doneButton() const { return m_done; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
    void showState();

    QPointer<FairShareLedger> m_ledger;
    NudgeSuggestion m_nudge;
    bool m_showConfirmation = false;
    QLabel* m_message;
    QAbstractButton* m_close;
    QWidget* m_actions;
    QWidget* m_confirmation;
    OrivStyledButton* m_confirm;
    OrivStyledButton* m_dismiss;
    OrivStyledButton* m_done;
};

} // namespace kestrov
