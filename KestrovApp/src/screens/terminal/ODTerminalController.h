#pragma once

#include "recipes/ResolvedTerminalRecipe.h"
#include "screens/terminal/ODRecipeSend.h"
#include "screens/terminal/ODTerminalState.h"
#include "secrets/KeychainPasswordStore.h"
#include "servers/ServerConfig.h"
#include "time/Clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrov {

class TerminalView;

// The terminal screen's one ssh session: it owns the terminal view (for its whole life) and the ssh child
// running in it, publishes the session's state and what the remote side reports, types recipes into the
// session and remembers what was sent.
//
// A saved password reaches ssh only through the askpass script and its environment, never an argument, a
// log line or lastError; the script lives exactly as long as the session that needs it. Destroying the
// controller hangs up a running child and removes the script, so no signed-in session is left unseen.
class ODTerminalController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds flashDuration{420};
    static constexpr char defaultSSHProgram[] = "/usr/bin/ssh";

    // `passwords` is the store's saved-password lookup; without it only the record's password is used.
    explicit ODTerminalController(std::optional<KeychainPasswordStore> passwords,
                                  QString sshProgram = QString::fromLatin1(defaultSSHProgram),
                                  Clock clock = systemClock(),
                                  QObject* parent = nullptr);
    ~ODTerminalController() override;

    ODTerminalState state() const { return m_state; }
    int cols() const { return m_cols; }
    int rows() const { return m_rows; }
    QString title() const { return m_title; }
    std::optional<QString> directory() const { return m_directory; }
    std::optional<QString> lastError() const { return m_lastError; }
    QHash<QString, ODRecipeSend> sends() const { return m_sends; }
    std::optional<QString> flashedRecipeID() const { return m_flashedRecipeID; }

    TerminalView* emulatorView() const;
    // The askpass script of the running session; absent without one.
    std::optional<QString> askpassPath() const { return m_askpassPath; }
    // Whether the view was styled for the screen (done once per controller).
    bool isStyled() const { return m_styled; }
    void setStyled() { m_styled = true; }

    // Opens a session to `server`: `starting` at once, `live` once the saved password has been read and ssh
    // started; a failure leaves `idle` with its text in lastError. Ignored while starting or live.
    void start(const ServerConfig& server);
    // Ends the session; a start still waiting for the password is cancelled.
    void stop();
    // Types the recipe's command into the live session, with a line break when it runs by itself. False, and
    // nothing recorded, outside a live session or when the terminal did not take the text.
    bool send(const ResolvedTerminalRecipe& resolved);

signals:
    void stateChanged();
    void sizeChanged();
    void titleChanged();
    void directoryChanged();
    void lastErrorChanged();
    void sendsChanged();
    void flashedRecipeIDChanged();

private:
    void continueStart(const ServerConfig& server, const std::optional<QString>& password);
    void failStart(const QString& error);
    void onTerminated(quint64 session, std::optional<int> exitCode);
    void discardAskpass();
    void setState(ODTerminalState state);
    void setLastError(const std::optional<QString>& error);
    void setFlashedRecipeID(const std::optional<QString>& id);
    static std::optional<QString> recordPassword(const ServerConfig& server);

    std::optional<KeychainPasswordStore> m_passwords;
    QString m_sshProgram;
    Clock m_clock;
    ODTerminalState m_state;
    int m_cols = 0;
    int m_rows = 0;
    QString m_title;
    std::optional<QString> m_directory;
    std::optional<QString> m_lastError;
    QHash<QString, ODRecipeSend> m_sends;
    std::optional<QString> m_flashedRecipeID;
    QPointer<TerminalView> m_view;
    std::optional<QString> m_askpassPath;
    bool m_styled = false;
    // The start waiting for its password; a stop or a later start makes an answer for an older one stale.
    quint64 m_startRequest = 0;
    // The child now in the view; an end report carries the number of the child it is about.
    quint64 m_session = 0;
    // The child the user stopped: its end (ssh answers a hang-up with 255) is no failure, and reads as a plain close.
    std::optional<quint64> m_stoppedSession;
    quint64 m_flash = 0;
};

} // namespace kestrov
