#pragma once

#include "design/motion/AnimatedValue.h"
#include "screens/legacy/labcopilot/LabCopilotService.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace kestrov {

class ActionConfirmCard;
class CopilotBubbleDelegate;
class CopilotInputBar;
class CopilotTranscriptModel;
class ODDot;
class ODProcessSpinner;
class TelemetryStore;
class WidgetFades;

// The Lab Copilot window's content: a header with the gateway's state, the transcript (or a welcome with suggested
// questions), the cards of the actions the answers propose, and the question field. Each question carries the
// store's snapshot as the viewer may see it. Nothing in the program opens it; a host window shows it, and it asks
// the gateway for its model the first time it is shown.
class LabCopilotView : public QWidget {
    Q_OBJECT

public:
    // `clock` stamps the transcript's entries.
    explicit LabCopilotView(TelemetryStore& store,
                            LabCopilotGateway gateway = {},
                            Clock clock = systemClock(),
                            QWidget* parent = nullptr);
    ~LabCopilotView() override;

    LabCopilotService& service() const { return *m_service; }
    // Sends the field's text, trimmed, unless it is blank or an answer is streaming; the field empties at once.
    void submitIfReady();
    bool canSend() const;

    CopilotInputBar* inputBar() const { return m_input; }
    QListView* transcriptView() const { return m_list; }
    QWidget* welcome() const { return m_welcome; }
    const QList<QPushButton*>& suggestionButtons() const { return m_suggestions; }
    QLabel* badgeLabel() const { return m_badgeText; }
    ODProcessSpinner* badgeSpinner() const { return m_badgeSpinner; }
    ODDot* badgeDot() const { return m_badgeDot; }
    QWidget* actionsPane() const { return m_actionsPane; }
    const QList<ActionConfirmCard*>& cards() const { return m_cards; }
    // The strip of cards comes down into its place as it fades in, and rises as it fades out.
    const WidgetFades& actionsFades() const { return *m_actionsFades; }
    // Where the transcript's scrolling is headed, and whether it is still on its way there at `now`.
    int scrollTarget() const { return int(m_scroll.target()); }
    bool isScrolling(qint64 now) const { return m_scroll.isMoving(now); }

    // How a new message is brought into view, and how the thinking row or an ended answer is.
    static constexpr double messageScrollSeconds = 0.2;
    static constexpr double defaultScrollSeconds = 0.35;
    // How the strip of proposed actions comes and goes: the window's default ease.
    static constexpr double stripSeconds = 0.35;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeWelcome();
    QWidget* makeActionsPane();
    QWidget* makeThinkingRow();
    void showStatus();
    void showCards();
    void showInputState();
    void scrollLater();
    void scrollNow();

    TelemetryStore& m_store;
    LabCopilotService* m_service;
    CopilotTranscriptModel* m_model = nullptr;
    CopilotBubbleDelegate* m_delegate = nullptr;
    bool m_prepared = false;
    // The scroll rules of one turn of the event loop, applied together once it ends.
    bool m_messagesAdded = false;
    bool m_streamingStarted = false;
    bool m_streamingEnded = false;
    bool m_scrollPending = false;
    AnimatedValue m_scroll;
    WidgetFades* m_actionsFades = nullptr;

    QLabel* m_badgeText = nullptr;
    ODProcessSpinner* m_badgeSpinner = nullptr;
    ODDot* m_badgeDot = nullptr;
    QStackedWidget* m_transcript = nullptr;
    QWidget* m_welcome = nullptr;
    QList<QPushButton*> m_suggestions;
    QListView* m_list = nullptr;
    QWidget* m_actionsPane = nullptr;
    QHBoxLayout* m_cardRow = nullptr;
    QWidget* m_cardScroll = nullptr;
    QList<ActionConfirmCard*> m_cards;
    CopilotInputBar* m_input = nullptr;
};

} // namespace kestrov
