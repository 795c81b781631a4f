#include "copilot/ODChatEngine.h"

#include "concurrent/Chain.h"
#include "copilot/ODChatCLIRunner.h"
#include "copilot/ODChatContext.h"
#include "copilot/ODChatPromptEnvelope.h"
#include "copilot/ODChatReplyParsing.h"
#include "copilot/ODChatSearchPaths.h"
#include "text/TextRules.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kestrov {

namespace {

qsizetype characterCount(QStringView text)
{
    // charactersEnd counts up to its limit; the text's own length bounds the count.
    qsizetype count = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        at += TextRules::charactersEnd(text.mid(at), 1);
        ++count;
    }
    return count;
}

QString failedHint(const QString& message)
{
    if (ODChatCLI::looksLikeQuotaExhaustion(message))
        return u"That is a usage or rate limit, not a sign-in problem — re-authenticating will not help. Wait for "
               u"the window to reset, or switch the Copilot Model to Haiku in Settings."_s;
    if (ODChatCLI::looksLikeAuthFailure(message))
        return u"Run `claude` once in a terminal to sign in on your subscription."_s;
    return u"Run `claude -p \"hi\" --output-format json` in a terminal to see whether the CLI itself is healthy."_s;
}

} // namespace

QString ODChatEngine::disclosureNotice()
{
    return u"Copilot reads the page you open it from and answers against that page's telemetry. It has no tools and "
           u"cannot run anything. The brief — including usernames and command lines — is sent to Anthropic on your "
           u"subscription."_s;
}

QString ODChatEngine::messageText(const ODChatOutcome& outcome, const QString& home)
{
    struct Texts {
        const QString& home;
        QString operator()(const ODChatOutcome::Ok& ok) const { return ok.reply.text; }
        QString operator()(const ODChatOutcome::Malformed& m) const
        {
            if (m.raw.isEmpty())
                return u"The `claude` CLI exited cleanly but printed nothing at all. That usually means a crashed or "
                       u"half-installed CLI — run `claude -p \"hi\" --output-format json` in a terminal and see what "
                       u"it prints."_s;
            return u"Could not read the CLI response as JSON — usually a login prompt or an update notice printed "
                   u"ahead of the answer. Run `claude` once in a terminal to clear it, then ask again.\n\nIt "
                   u"printed:\n"_s
                + m.raw;
        }
        QString operator()(const ODChatOutcome::Failed& f) const
        {
            return u"The `claude` CLI failed (exit "_s + QString::number(f.exitCode) + u").\n\n"_s + f.message
                + u"\n\n"_s + failedHint(f.message);
        }
        QString operator()(const ODChatOutcome::MissingBinary& missing) const
        {
            QStringList lines;
            for (const QString& path : missing.searched)
                lines.append(u"  · "_s + path);
            QString tail = u"\n\nRun `which -a claude` in a terminal: if only the function is listed, reinstall the "
                           u"Claude Code CLI."_s;
            const QStringList notExecutable = ODChatCLI::nonExecutableCandidates(home);
            if (!notExecutable.isEmpty()) {
                tail = u"\n\n"_s + notExecutable.first() + u" exists but is not executable. `chmod +x "_s
                    + notExecutable.first() + u"`."_s;
            }
            return u"No `claude` executable found. `claude` in your shell is a shell function, and a spawned process "
                   u"inherits none of it — a real binary has to exist at one of:\n\n"_s
                + lines.join(u'\n') + tail;
        }
        QString operator()(const ODChatOutcome::TimedOut& t) const
        {
            return u"The CLI did not answer within "_s + QString::number(t.seconds)
                + u"s and was stopped. Try a narrower question, or switch the Copilot Model to Haiku in Settings."_s;
        }
        QString operator()(const ODChatOutcome::Empty&) const
        {
            return u"The model returned an empty answer. The call still ran and was billed. Ask again, or narrow the "
                   u"question."_s;
        }
    };
    return std::visit(Texts{home}, outcome.value);
}

ODChatEngine::ODChatEngine(QObject* parent)
    : ODChatEngine(std::make_shared<ODChatCLIRunner>(), systemClock(), parent)
{
}

ODChatEngine::ODChatEngine(std::shared_ptr<ODChatRunner> runner, Clock clock, QObject* parent)
    : QObject(parent)
    , m_pidBox(std::make_shared<ODChatPIDBox>())
    , m_runner(std::move(runner))
    , m_clock(std::move(clock))
{
}

ODChatEngine::~ODChatEngine()
{
    const bool childRunning = m_pidBox->pid().has_value();
    m_pidBox->cancel();
    if (!childRunning)
        return;
    // The killed child ends at once; its call then removes its files, which should not outlive the program.
    const QDeadlineTimer deadline(3000);
    while (m_inFlight.isValid() && !m_inFlight.isFinished() && !deadline.hasExpired())
        QThread::msleep(5);
}

void ODChatEngine::open(AppSection from)
{
    const bool opening = !m_isOpen;
    m_isOpen = true;
    setUnread(false);
    if (m_messages.isEmpty()) {
        m_messages.append(
            ODChatMessage::make(ODChatMessage::Role::notice, disclosureNotice(), rawValue(from), false, m_clock));
        emit messagesChanged();
    }
    if (opening)
        emit openChanged();
}

void ODChatEngine::close()
{
    if (!m_isOpen)
        return;
    m_isOpen = false;
    emit openChanged();
}

void ODChatEngine::reset()
{
    ++m_generation;
    m_inFlight = {};
    m_pidBox->cancel();
    setThinking(false);
    const bool hadMessages = !m_messages.isEmpty();
    m_messages.clear();
    const bool hadCosts = m_lastCostUSD || m_lastDurationMS || m_sessionCostUSD != 0;
    m_lastCostUSD.reset();
    m_lastDurationMS.reset();
    m_sessionCostUSD = 0;
    setUnread(false);
    setFailed(false);
    if (hadMessages)
        emit messagesChanged();
    if (hadCosts)
        emit costsChanged();
}

QString ODChatEngine::replayableTranscript(qsizetype limit) const
{
    QStringList rendered;
    for (qsizetype i = 0; i + 1 < m_messages.size(); ++i) {
        const ODChatMessage& message = m_messages[i];
        if (message.role == ODChatMessage::Role::notice || message.isError)
            continue;
        QString line = message.role == ODChatMessage::Role::assistant ? u"COPILOT"_s : u"OPERATOR"_s;
        if (message.page)
            line += u" ["_s + *message.page + u']';
        rendered.append(line + u": "_s + message.text);
    }
    QStringList taken;
    qsizetype remaining = limit;
    for (qsizetype i = rendered.size() - 1; i >= 0; --i) {
        QString line = rendered[i];
        const qsizetype end = TextRules::charactersEnd(line, 600);
        if (end < line.size())
            line = line.left(end) + u'…';
        const qsizetype length = characterCount(line);
        if (remaining - length < 1)
            break;
        remaining -= length;
        taken.prepend(line);
    }
    if (taken.size() < rendered.size())
        taken.prepend(u"["_s + QString::number(rendered.size() - taken.size()) + u" earlier turn(s) omitted]"_s);
    return taken.join(u"\n\n"_s);
}

void ODChatEngine::send(const QString& question,
                        AppSection section,
                        const ODStageContext& context,
                        ODChatModel model,
                        const std::optional<QString>& activeServer,
                        const QString& viewerRole,
                        const QString& mode)
{
    const QString trimmed = TextRules::trimmed(question).toString();
    if (trimmed.isEmpty() || m_isThinking)
        return;
    setThinking(true);
    setUnread(false);
    m_pidBox->clear();
    const QString page = rawValue(section);
    m_messages.append(ODChatMessage::make(ODChatMessage::Role::user, trimmed, page, false, m_clock));
    emit messagesChanged();
    const qint64 turn = m_generation;

    const QStringList lines = ODChatContext::header(section, context, activeServer, viewerRole, mode, m_clock())
        + QStringList{QString()} + ODChatContext::body(section, context);
    const QString brief = ODChatContext::clamp(lines.join(u'\n'));
    const QString priorTurns = replayableTranscript(2400);
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString prompt = ODChatCLI::composePrompt(trimmed, brief, priorTurns, nonce);

    const std::shared_ptr<ODChatPIDBox> box = m_pidBox;
    m_inFlight = m_runner->run(
        prompt, model, [box](qint32 pid) { box->registerChild(pid); }, [box](qint32 pid) { box->release(pid); });
    chain(m_inFlight).then(this, [this, page, turn](const ODChatOutcome& outcome) { finish(outcome, page, turn); });
}

void ODChatEngine::finish(const ODChatOutcome& outcome, const QString& page, qint64 turn)
{
    if (turn != m_generation)
        return;
    setThinking(false);
    m_pidBox->clear();
    const auto* ok = std::get_if<ODChatOutcome::Ok>(&outcome.value);
    if (ok) {
        m_lastCostUSD = ok->reply.costUSD;
        m_lastDurationMS = ok->reply.durationMS;
        if (ok->reply.costUSD)
            m_sessionCostUSD += *ok->reply.costUSD;
        emit costsChanged();
    }
    setFailed(ok == nullptr);
    m_messages.append(ODChatMessage::make(ODChatMessage::Role::assistant, messageText(outcome, QDir::homePath()), page,
                                          ok == nullptr, m_clock));
    emit messagesChanged();
    setUnread(!m_isOpen);
}

void ODChatEngine::setThinking(bool thinking)
{
    if (m_isThinking == thinking)
        return;
    m_isThinking = thinking;
    emit thinkingChanged();
}

void ODChatEngine::setUnread(bool unread)
{
    if (m_unreadAnswer == unread)
        return;
    m_unreadAnswer = unread;
    emit unreadAnswerChanged();
}

void ODChatEngine::setFailed(bool failed)
{
    if (m_lastOutcomeFailed == failed)
        return;
    m_lastOutcomeFailed = failed;
    emit lastOutcomeFailedChanged();
}

} // namespace kestrov
