#pragma once

#include "stage/AppSection.h"
#include "stage/ODStageContext.h"

#include <QWidget>

#include <optional>

class QShortcut;

namespace kestrov {

class ODButton;
class ODChatComposer;
class ODChatElidedLabel;
class ODChatEngine;
class ODChatTranscript;
class ODDot;
class ODTag;
class Preferences;

// The copilot's side panel: who answers and what the conversation has cost, the transcript and the
// composer. It keeps no conversation of its own: everything it shows comes from the engine, and Clear,
// Close and every question go back to it.
class ODChatPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;

    ODChatPanel(ODChatEngine& engine, Preferences& preferences, QWidget* parent = nullptr);

    // What the shell hands over whenever the page, its data or the viewer changes.
    void setPage(AppSection section,
                 const ODStageContext& context,
                 const std::optional<QString>& activeServer,
                 const QString& viewerRole,
                 const QString& mode);
    AppSection section() const { return m_section; }

    // Sends `text` as a question, unless one is in flight; an accepted submit empties the draft.
    void submit(const QString& text);
    // The panel has just come on screen: the composer takes the keyboard, except on the terminal page.
    void appeared();
    // The panel has gone: its draft goes with it, the conversation stays.
    void disappeared();

    ODChatTranscript* transcript() const { return m_transcript; }
    ODChatComposer* composer() const { return m_composer; }
    ODButton* clearButton() const { return m_clear; }
    ODButton* closeButton() const { return m_close; }
    ODChatElidedLabel* costLabel() const { return m_cost; }
    // The cost text as it would read in full.
    QString costText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followEngine();
    void followModel();
    void showCost();

    ODChatEngine& m_engine;
    Preferences& m_preferences;
    AppSection m_section = AppSection::dashboard;
    ODStageContext m_context;
    std::optional<QString> m_activeServer;
    QString m_viewerRole = QStringLiteral("user");
    QString m_mode = QStringLiteral("live");

    ODDot* m_dot;
    ODButton* m_clear;
    ODButton* m_close;
    QShortcut* m_escape;
    ODTag* m_pageTag;
    ODTag* m_modelTag;
    ODChatElidedLabel* m_cost;
    ODChatTranscript* m_transcript;
    ODChatComposer* m_composer;
};

} // namespace kestrov
