#pragma once

#include "concurrent/NewestWrites.h"
#include "fairshare/LedgerDocument.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

namespace kestrov {

// Writes ledger documents to one file off the main thread, one write at a time and latest wins (a
// save overtaken before it began encoding, or before it touched the file, is dropped), so the file
// always ends with the newest document asked for. A failure is logged as
// "[FairShareLedger] save failed: " with its reason; the next save tries again.
class LedgerWriter {
public:
    using Outcome = NewestWrites::Outcome;

    // Saves asked for run to their end even when the writer is gone first.
    explicit LedgerWriter(QString path, QThreadPool* pool = QThreadPool::globalInstance());
    LedgerWriter(const LedgerWriter&) = delete;
    LedgerWriter& operator=(const LedgerWriter&) = delete;

    const QString& path() const { return m_path; }

    // Starts writing `document`; the caller never waits for it.
    QFuture<Outcome> save(const LedgerDocument& document);

private:
    QString m_path;
    NewestWrites m_writes;
};

} // namespace kestrov
