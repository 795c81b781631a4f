#include "screens/jobs/ODJobLog.h"
#include "concurrent/Chain.h"

namespace kestrov {

ODJobLog::ODJobLog(SlurmClient client, SlurmJob job, ServerConfig server, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_job(std::move(job))
    , m_server(std::move(server))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(period);
    connect(&m_timer, &QTimer::timeout, this, &ODJobLog::loopFetch);
}

ODJobLogContent
ODJobLog::content(bool noLog, const std::optional<QString>& logText, const std::optional<QString>& loadError)
{
    if (noLog)
        return ODJobLogContent::noLog;
    if (logText)
        return ODJobLogContent::log;
    return loadError ? ODJobLogContent::error : ODJobLogContent::loading;
}

void ODJobLog::runAutoRefresh()
{
    if (m_stopped)
        return;
    chain(m_client.stdoutPath(m_job.id, m_server)).then(this, [this](const SlurmClient::StdoutPathResult& path) {
        if (m_stopped)
            return;
        if (!path) {
            m_loadError = description(path.error());
        } else if (!*path) {
            m_noLog = true;
        } else {
            m_logPath = **path;
            m_looping = true;
            loopFetch();
        }
        emit changed();
    });
}

void ODJobLog::fetchLog()
{
    if (m_stopped || m_noLog)
        return;
    if (m_logPath) {
        tail(false);
        return;
    }
    chain(m_client.stdoutPath(m_job.id, m_server)).then(this, [this](const SlurmClient::StdoutPathResult& path) {
        if (m_stopped || !path || !*path)
            return;
        m_logPath = **path;
        tail(false);
    });
}

void ODJobLog::retry()
{
    if (m_stopped)
        return;
    m_loadError.reset();
    emit changed();
    if (m_logPath)
        tail(false);
    else
        runAutoRefresh();
}

void ODJobLog::stop()
{
    m_stopped = true;
    m_looping = false;
    m_timer.stop();
}

void ODJobLog::setPaused(bool paused)
{
    m_paused = paused;
    if (!m_paused && m_fetchOwed) {
        m_fetchOwed = false;
        loopFetch();
    }
}

void ODJobLog::loopFetch()
{
    if (m_stopped || !m_looping)
        return;
    if (m_paused) {
        m_fetchOwed = true;
        return;
    }
    tail(true);
}

void ODJobLog::tail(bool continuesLoop)
{
    if (m_stopped || !m_logPath)
        return;
    // One fetch at a time: each holds a process on the server, and "Refresh" clicked often must not
    // pile them up. A fetch asked for meanwhile runs once this one has ended.
    if (m_tailing) {
        m_tailOwed = true;
        m_owedContinuesLoop = m_owedContinuesLoop || continuesLoop;
        return;
    }
    m_tailing = true;
    const quint64 request = ++m_lastRequest;
    chain(m_client.tailLog(*m_logPath, tailLines, m_server))
        .then(this, [this, request, continuesLoop](const SlurmClient::TailResult& result) {
            m_tailing = false;
            if (m_stopped)
                return;
            if (request > m_lastApplied) {
                m_lastApplied = request;
                if (result) {
                    m_logText = *result;
                    m_loadError.reset();
                    ++m_scrollToken;
                } else {
                    m_loadError = description(result.error());
                }
                emit changed();
            }
            if (m_tailOwed) {
                const bool owedLoop = m_owedContinuesLoop || continuesLoop;
                m_tailOwed = false;
                m_owedContinuesLoop = false;
                tail(owedLoop);
            } else if (continuesLoop && m_looping) {
                m_timer.start();
            }
        });
}

} // namespace kestrov
