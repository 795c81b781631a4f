#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrov {

// Cuts a byte stream into text lines as it arrives. A line is decoded only once its line feed has come, so a line
// or a UTF-8 character split across pieces comes out whole; a carriage return before the line feed is dropped.
class CopilotStreamLines {
public:
    // The lines the piece completes, in order.
    QStringList feed(const QByteArray& piece);
    // The last line when the stream ended without a line feed after it.
    QStringList finish();

private:
    static QString decode(QByteArray line);

    QByteArray m_pending;
};

} // namespace kestrov
