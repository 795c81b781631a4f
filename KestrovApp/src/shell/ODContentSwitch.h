#pragma once

#include "stage/ODScreen.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kestrov {

class LabDanthMailer;

// The middle of the main window: the screen of the chosen section. A change of section replaces the screen at
// once; the one left behind is discarded with its view state, and coming back builds it afresh. Only the screen
// shown is handed the stage context.
class ODContentSwitch : public QWidget {
    Q_OBJECT

public:
    static constexpr int stageMargin = 24;

    explicit ODContentSwitch(ODScreenServices services, QWidget* parent = nullptr);

    // What the lab story mails its digest through, for the screens built from now on; none leaves a digest unsent
    // with a reason.
    void setMailer(LabDanthMailer* mailer) { m_mailer = mailer; }

    // Shows the section's screen, built over `context` when the section changes; the same section only passes the
    // context on.
    void showSection(AppSection section, const ODStageContext& context);
    void setStageContext(const ODStageContext& context);
    // Discards the screen (while the wizard covers the window).
    void clear();

    std::optional<AppSection> section() const { return m_section; }
    ODScreen* screen() const { return m_screen; }
    // The scroll area around the screen; none for a screen that fills the stage.
    QWidget* scroller() const { return m_scroller; }

private:
    ODScreenServices m_services;
    LabDanthMailer* m_mailer = nullptr;
    QStackedLayout* m_stack;
    std::optional<AppSection> m_section;
    QPointer<QWidget> m_page;
    QPointer<ODScreen> m_screen;
    QPointer<QWidget> m_scroller;
};

} // namespace kestrov
