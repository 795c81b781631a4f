#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace kestrov {

// Cuts a byte stream into lines at each line feed. A line is read as UTF-8 (one that is no valid
// UTF-8 is dropped) and trimmed of spaces and tabs, not of line breaks, so a carriage return before
// the line feed stays; an empty line is dropped. The bytes after the last line feed wait for the
// next chunk. Every byte is looked at once, and no more than the line limit is held: a line longer
// than that is dropped, and reading resumes after its line feed.
class LineAccumulator {
public:
    // Far more than a status document takes, and little enough to hold.
    static constexpr qsizetype defaultLineLimit = qsizetype(4) << 20;

    explicit LineAccumulator(qsizetype lineLimit = defaultLineLimit)
        : m_lineLimit(lineLimit)
    {
    }

    // The lines this chunk completes, in order.
    QStringList ingest(QByteArrayView chunk);

    // Forgets a partial line, for a stream that starts afresh.
    void clear()
    {
        m_buffer.clear();
        m_dropping = false;
    }

    // The partial line waiting for its line feed; empty while a line over the limit is dropped.
    const QByteArray& buffer() const { return m_buffer; }

private:
    void endLine(QStringList& lines);

    qsizetype m_lineLimit;
    QByteArray m_buffer;
    bool m_dropping = false; // the current line went over the limit
};

} // namespace kestrov
