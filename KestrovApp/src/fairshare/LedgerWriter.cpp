#include "fairshare/LedgerWriter.h"

#include "fairshare/LedgerFile.h"
#include "io/PrivateFile.h"
#include "log/Log.h"

namespace kestrov {

namespace {

const LogComponent log(logStore, "FairShareLedger");

} // namespace

LedgerWriter::LedgerWriter(QString path, QThreadPool* pool)
    : m_path(std::move(path))
    , m_writes(pool)
{
}

QFuture<LedgerWriter::Outcome> LedgerWriter::save(const LedgerDocument& document)
{
    return m_writes.start([document, path = m_path]() -> NewestWrites::Write {
        auto text = LedgerFile::encode(document);
        return [text = std::move(text), path] {
            const auto written = text ? PrivateFile::writeAtomically(path, *text) : std::unexpected(text.error());
            if (!written)
                log.warning() << "save failed:" << written.error();
            return written.has_value();
        };
    });
}

} // namespace kestrov
