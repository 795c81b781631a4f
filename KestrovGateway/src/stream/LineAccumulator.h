#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace kestrov {

// Cuts a byte stream into lines at each line feed. A line is read as UTF-8 (one that is no valid
// UTF-8 is dropped) and trimmed of spaces and tabs, not of line breaks, so a carriage return before
// the line feed stays; an empty line is dropped. The bytes after the last line feed wait for the
// next chunk.
class LineAccumulator {
public:
    // The lines this chunk completes, in order.
    QStringList ingest(QByteArrayView chunk);

    // Forgets a partial line, for a stream that starts afresh.
    void clear() { m_buffer.clear(); }

    const QByteArray& buffer() const { return m_buffer; }

private:
    QByteArray m_buffer;
};

} // namespace kestrov
