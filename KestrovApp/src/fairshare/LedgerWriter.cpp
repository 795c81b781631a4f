#include "fairshare/LedgerWriter.h"

#include "concurrent/AnswerOnce.h"
#include "fairshare/LedgerFile.h"
#include "io/PrivateFile.h"
#include "log/Log.h"

#include <atomic>
#include <mutex>

namespace kestrov {

namespace {

const LogComponent log(logStore, "FairShareLedger");

} // namespace

// Shared with the write jobs, which may outlive the writer.
struct LedgerWriter::Writes {
    std::mutex writing; // one job touches the file at a time
    std::atomic<quint64> newest{0};
};

LedgerWriter::LedgerWriter(QString path, QThreadPool* pool)
    : m_path(std::move(path))
    , m_pool(pool)
    , m_writes(std::make_shared<Writes>())
{
}

QFuture<LedgerWriter::Outcome> LedgerWriter::save(const LedgerDocument& document)
{
    AnswerOnce<Outcome> answer;
    const quint64 request = ++m_writes->newest;
    m_pool->start([writes = m_writes, request, document, path = m_path, answer] {
        const std::lock_guard lock(writes->writing);
        if (writes->newest != request) {
            answer.answer(Outcome::superseded);
            return;
        }
        const auto text = LedgerFile::encode(document);
        if (writes->newest != request) {
            answer.answer(Outcome::superseded);
            return;
        }
        const auto written = text ? PrivateFile::writeAtomically(path, *text) : std::unexpected(text.error());
        if (!written)
            log.warning() << "save failed:" << written.error();
        answer.answer(written ? Outcome::written : Outcome::failed);
    });
    return answer.future();
}

} // namespace kestrov
