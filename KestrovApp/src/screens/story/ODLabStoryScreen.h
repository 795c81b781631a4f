#pragma once

#include "design/motion/KeyedRowList.h"
#include "screens/story/LabStoryFigures.h"
#include "screens/story/ODStoryTimelineRow.h"
#include "stage/ODScreen.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace kestrov {

class LabDanthMailer;
class ODCard;
class ODEmptyState;
class ODEyebrow;
class ODField;
class ODStoryNarrativeCard;
class ODStoryNarrativeText;
class ODStoryButton;

// The lab story section: the newest chapter told on a card beside a timeline of the earlier chapters or, while
// there are fewer than two, of the newest lab events; "No chapters yet" without any. From the header the chapter
// can be mailed as a digest through the server's agent (the mailer of the services); the header then says when it
// went, or why it did not. Follows the chapter list, the store's server list and each new snapshot.
class ODLabStoryScreen : public ODScreen {
    Q_OBJECT

public:
    static constexpr qreal spacing = 16;
    // The least time "sending…" shows, and how long the Send button stays green once the digest went.
    static constexpr int acknowledgeAfterMs = 280;
    static constexpr int flashMs = 1400;
    static constexpr char tag[] = "lab-story-manual";

    // `mailer` sends the digest; without one a digest is not sent and the header says so.
    ODLabStoryScreen(const ODScreenServices& services,
                     LabDanthMailer* mailer,
                     Clock clock = systemClock(),
                     QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // The view state, for tests and captures.
    bool isFormOpen() const { return m_formOpen; }
    bool isSending() const { return m_sending; }
    bool isFlashingSuccess() const { return m_flashSuccess; }
    std::optional<QDateTime> sentAt() const { return m_sentAt; }
    // The acknowledgement beside the header button: "sent · …", "not sent · …" or nothing.
    QString acknowledgement() const;
    // The chapter on the card.
    const std::optional<LabStoryEntry>& shownChapter() const { return m_shown; }
    const QList<ODStoryTimelineEntry>& timeline() const { return m_timeline; }
    const QList<ODStoryTimelineRow*>& timelineRows() const { return m_rows->rows(); }
    const WidgetFades& timelineFades() const { return m_rows->fades(); }
    // The motions of the chapter card, of the header's send group (the acknowledgement coming, going and sliding
    // as the button's label changes), and of the form.
    const WidgetFades& chapterFades() const { return *m_storyFades; }
    const WidgetFades& acknowledgementFades() const { return *m_headerFades; }
    const WidgetFades& formFades() const { return *m_formFades; }
    ODStoryButton* headerButton() const { return m_headerButton; }
    ODStoryButton* sendButton() const { return m_sendButton; }

    // The header button: opens the form, or closes it while open.
    void toggleForm();
    // Mails the chapter on the card as a digest to the recipients typed.
    void send();

private:
    void redraw();
    void showTimeline();
    void showFormState();
    void finishSend(quint64 number, const std::optional<QString>& failure);
    void acknowledge(const std::optional<QString>& failure);

    ODScreenServices m_services;
    QPointer<LabDanthMailer> m_mailer;
    Clock m_clock;
    ODStageContext m_context;
    std::optional<LabStoryEntry> m_shown;
    QList<ODStoryTimelineEntry> m_timeline;

    bool m_formOpen = false;
    bool m_sending = false;
    bool m_flashSuccess = false;
    // The send state the Send button last showed, so that only a change of it is eased.
    bool m_shownSending = false;
    bool m_shownFlash = false;
    // Acknowledgements given, and how many the header has shown: each one moves the header's group over its
    // own ease.
    quint64 m_acknowledged = 0;
    quint64 m_shownAcknowledged = 0;
    std::optional<QDateTime> m_sentAt;
    std::optional<QString> m_failure;
    quint64 m_sendNumber = 0;
    QDateTime m_sendStarted;
    QTimer* m_flashTimer;

    QWidget* m_sendGroup;
    QLabel* m_acknowledgement;
    ODStoryButton* m_headerButton;
    QWidget* m_storyRow;
    ODStoryNarrativeCard* m_narrative;
    QLabel* m_eyebrow;
    ODStoryNarrativeText* m_narrativeText;
    QLabel* m_meta;
    QWidget* m_form;
    ODField* m_recipients;
    ODStoryButton* m_sendButton;
    ODStoryButton* m_cancel;
    ODCard* m_timelineCard;
    ODEyebrow* m_timelineEyebrow;
    QWidget* m_timelineColumn;
    QVBoxLayout* m_rowsLayout;
    std::unique_ptr<KeyedRowList<ODStoryTimelineRow>> m_rows;
    ODEmptyState* m_noEvents;
    ODCard* m_empty;
    WidgetFades* m_storyFades;
    WidgetFades* m_headerFades;
    WidgetFades* m_formFades;
};

} // namespace kestrov
