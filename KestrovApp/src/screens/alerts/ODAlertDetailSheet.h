#pragma once

#include "screens/alerts/AlertDetailFigures.h"
#include "screens/sheet/ODDetailSheet.h"

#include <functional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace kestrov {

class LineLimitedText;
class ODAlertCapsule;
class ODAlertJumpButton;
class ODEyebrow;
class ODSymbolView;

// One alert in depth: its severity tag and, when the alert points at another screen, the button that opens it above
// the title and the time it fired; then its message with four facts, a suggested next step from the client's own
// keyword table, and up to six other alerts and lab events of its server or run, newest first. The alerts screen
// hands it the newest version of the alert with each snapshot and the sheet follows in place. "Done", Escape and
// closing the window end it through `closed`; the jump button ends it the same way and then navigates.
class ODAlertDetailSheet : public ODDetailSheet {
    Q_OBJECT

public:
    static constexpr QSize minimumAlertSheetSize{720, 600};
    static constexpr QSize idealAlertSheetSize{800, 680};

    ODAlertDetailSheet(const Preferences& preferences,
                       std::function<void(AppSection)> navigate,
                       QWidget* parent = nullptr);

    void setInput(const KestrovAlert& alert, const AppSnapshot& snapshot, const QDateTime& now);

    const KestrovAlert& alert() const { return m_alert; }
    const ODAlertDetailFigures& figures() const { return m_figures; }
    ODAlertCapsule* severityTag() const { return m_tag; }
    // The jump button; hidden when the alert has no jump.
    ODAlertJumpButton* jumpButton() const { return m_jump; }
    QLabel* messageLabel() const { return m_message; }
    ODEyebrow* relatedEyebrow() const { return m_relatedEyebrow; }
    QLabel* relatedEmptyText() const { return m_relatedEmpty; }
    QWidget* relatedRows() const { return m_relatedRows; }

private:
    QWidget* makeMessageCard();
    QWidget* makeRemediationCard();
    QWidget* makeRelatedCard();
    void showFacts();
    void showRelated();
    void jump();

    std::function<void(AppSection)> m_navigate;
    KestrovAlert m_alert;
    ODAlertDetailFigures m_figures;
    bool m_shown = false;

    ODAlertCapsule* m_tag = nullptr;
    ODAlertJumpButton* m_jump = nullptr;
    QLabel* m_time = nullptr;
    ODEyebrow* m_messageEyebrow = nullptr;
    QLabel* m_message = nullptr;
    QGridLayout* m_facts = nullptr;
    ODSymbolView* m_hintIcon = nullptr;
    LineLimitedText* m_hintText = nullptr;
    ODEyebrow* m_relatedEyebrow = nullptr;
    QLabel* m_relatedEmpty = nullptr;
    QWidget* m_relatedRows = nullptr;
    QVBoxLayout* m_relatedLayout = nullptr;
};

} // namespace kestrov
