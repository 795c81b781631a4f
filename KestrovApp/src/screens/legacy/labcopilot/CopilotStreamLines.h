#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrov {

// Cuts a byte stream into text lines as it arrives. A line is decoded only once its line feed has come, so a line
// or a UTF-8 character split across pieces comes out whole; a carriage return before the line feed is dropped.
// A line longer than `lineLimit` bytes is no line of an answer: once one is seen, overflowed() says so and
// nothing more comes out.
class CopilotStreamLines {
public:
    explicit CopilotStreamLines(qsizetype lineLimit = 64 * 1024)
        : m_lineLimit(lineLimit)
    {
    }

    // The lines the piece completes, in order.
    QStringList feed(const QByteArray& piece);
    // The last line when the stream ended without a line feed after it.
    QStringList finish();
    bool overflowed() const { return m_overflowed; }

private:
    static QString decode(QByteArray line);

    const qsizetype m_lineLimit;
    QByteArray m_pending;
    bool m_overflowed = false;
};

} // namespace kestrov
