#include "screens/terminal/ODTerminalController.h"

#include "concurrent/Chain.h"
#include "ssh/TerminalSSHSession.h"
#include "terminal/TerminalView.h"

#include <QFile>
#include <QTimer>

namespace kestrov {

ODTerminalController::ODTerminalController(std::optional<KeychainPasswordStore> passwords,
                                           QString sshProgram,
                                           Clock clock,
                                           QObject* parent)
    : QObject(parent)
    , m_passwords(std::move(passwords))
    , m_sshProgram(std::move(sshProgram))
    , m_clock(std::move(clock))
    , m_view(new TerminalView)
{
    // The view reports on its own turn; the changes land on a later one, and not at all once this controller
    // is gone (the connections end with it).
    connect(
        m_view, &TerminalView::sizeChanged, this,
        [this](int columns, int rows) {
            // A view with no session has no pseudo-terminal: its size is the session's only from a start on,
            // and the last one stands once the session has ended.
            const bool running
                = m_state.kind == ODTerminalState::Kind::live || m_state.kind == ODTerminalState::Kind::starting;
            if (!running || (columns == m_cols && rows == m_rows))
                return;
            m_cols = columns;
            m_rows = rows;
            emit sizeChanged();
        },
        Qt::QueuedConnection);
    connect(
        m_view, &TerminalView::titleChanged, this,
        [this](const QString& title) {
            if (title == m_title)
                return;
            m_title = title;
            emit titleChanged();
        },
        Qt::QueuedConnection);
    connect(
        m_view, &TerminalView::directoryChanged, this,
        [this](const std::optional<QString>& directory) {
            if (directory == m_directory)
                return;
            m_directory = directory;
            emit directoryChanged();
        },
        Qt::QueuedConnection);
    // The end report is stamped with the session it ends when the view emits it, before a new start can
    // begin another.
    connect(m_view, &TerminalView::processTerminated, this, [this](std::optional<int> exitCode) {
        QMetaObject::invokeMethod(
            this, [this, session = m_session, exitCode] { onTerminated(session, exitCode); }, Qt::QueuedConnection);
    });
}

ODTerminalController::~ODTerminalController()
{
    // The view's terminal hangs its child up (and kills it when it lingers); the script goes with the session.
    delete m_view.data();
    discardAskpass();
}

TerminalView* ODTerminalController::emulatorView() const
{
    return m_view;
}

void ODTerminalController::start(const ServerConfig& server)
{
    if (m_state.kind == ODTerminalState::Kind::live || m_state.kind == ODTerminalState::Kind::starting)
        return;
    setState(ODTerminalState::starting());
    setLastError(std::nullopt);
    if (const auto prepared = TerminalSSHSession::prepareControlDirectory(); !prepared)
        return failStart(prepared.error());

    const quint64 request = ++m_startRequest;
    if (!m_passwords)
        return continueStart(server, recordPassword(server));
    chain(m_passwords->passwordAsync(server)).then(this, [this, request, server](const PasswordRead& read) {
        if (request != m_startRequest)
            return;
        // A saved password is used as saved; a failed read falls back to the record's, silently.
        if (read && *read && !(*read)->isEmpty())
            return continueStart(server, **read);
        continueStart(server, recordPassword(server));
    });
}

std::optional<QString> ODTerminalController::recordPassword(const ServerConfig& server)
{
    if (!server.password)
        return std::nullopt;
    const QString trimmed = server.password->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

void ODTerminalController::continueStart(const ServerConfig& server, const std::optional<QString>& password)
{
    if (password) {
        const auto script = TerminalSSHSession::makeAskpassScript();
        if (!script)
            return failStart(script.error());
        m_askpassPath = *script;
    }
    const QStringList environment = TerminalSSHSession::environment(
        TerminalView::defaultEnvironment(QStringLiteral("xterm-256color"), true), m_askpassPath, password);
    const auto arguments = TerminalSSHSession::makeArguments(server);
    if (!arguments)
        return failStart(arguments.error());
    // The child starts at the view's size, which the screen shows from now on.
    if (m_view->columns() != m_cols || m_view->rows() != m_rows) {
        m_cols = m_view->columns();
        m_rows = m_view->rows();
        emit sizeChanged();
    }
    ++m_session;
    if (const auto started = m_view->startProcess(m_sshProgram, *arguments, environment); !started)
        return failStart(started.error());
    setState(ODTerminalState::live());
}

void ODTerminalController::failStart(const QString& error)
{
    discardAskpass();
    setLastError(error);
    setState(ODTerminalState::idle());
}

void ODTerminalController::stop()
{
    if (m_state.kind == ODTerminalState::Kind::starting) {
        // Still waiting for the password: the start is called off and nothing runs.
        ++m_startRequest;
        discardAskpass();
        setState(ODTerminalState::closed(std::nullopt));
        return;
    }
    if (m_state.kind != ODTerminalState::Kind::live)
        return;
    m_stoppedSession = m_session;
    m_view->terminate();
    if (!m_view->isRunning()) {
        discardAskpass();
        setState(ODTerminalState::closed(std::nullopt));
    }
}

bool ODTerminalController::send(const ResolvedTerminalRecipe& resolved)
{
    if (m_state.kind != ODTerminalState::Kind::live || !m_view->isRunning())
        return false;
    const bool executes = resolved.autoExecutes();
    const QString text = executes ? resolved.command + u'\n' : resolved.command;
    if (!m_view->write(text.toUtf8()))
        return false;

    const QString id = resolved.recipe.id;
    const int hits = m_sends.contains(id) ? m_sends.value(id).hits + 1 : 1;
    m_sends.insert(id, ODRecipeSend{m_clock(), executes, hits});
    emit sendsChanged();
    setFlashedRecipeID(id);
    // A later send takes the flash over, so only the latest one's timer clears it.
    const quint64 flash = ++m_flash;
    QTimer::singleShot(flashDuration, this, [this, flash] {
        if (flash == m_flash)
            setFlashedRecipeID(std::nullopt);
    });
    return true;
}

void ODTerminalController::onTerminated(quint64 session, std::optional<int> exitCode)
{
    if (session != m_session)
        return;
    discardAskpass();
    setState(ODTerminalState::closed(m_stoppedSession == session ? std::nullopt : exitCode));
}

void ODTerminalController::discardAskpass()
{
    if (!m_askpassPath)
        return;
    QFile::remove(*m_askpassPath);
    m_askpassPath.reset();
}

void ODTerminalController::setState(ODTerminalState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void ODTerminalController::setLastError(const std::optional<QString>& error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    emit lastErrorChanged();
}

void ODTerminalController::setFlashedRecipeID(const std::optional<QString>& id)
{
    if (id == m_flashedRecipeID)
        return;
    m_flashedRecipeID = id;
    emit flashedRecipeIDChanged();
}

} // namespace kestrov
