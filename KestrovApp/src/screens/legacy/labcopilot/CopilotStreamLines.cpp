#include "screens/legacy/labcopilot/CopilotStreamLines.h"

namespace kestrov {

QStringList CopilotStreamLines::feed(const QByteArray& piece)
{
    if (m_overflowed)
        return {};
    // Only the new bytes are searched: a long line coming in many pieces is not searched again for each.
    qsizetype from = m_pending.size();
    m_pending += piece;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\n', from); end >= 0; end = m_pending.indexOf('\n', start)) {
        if (end - start > m_lineLimit)
            break;
        lines.append(decode(m_pending.sliced(start, end - start)));
        start = end + 1;
    }
    m_pending.remove(0, start);
    const qsizetype lineEnd = m_pending.indexOf('\n');
    if ((lineEnd < 0 ? m_pending.size() : lineEnd) > m_lineLimit) {
        m_overflowed = true;
        m_pending.clear();
    }
    return lines;
}

QStringList CopilotStreamLines::finish()
{
    if (m_pending.isEmpty())
        return {};
    QStringList last{decode(m_pending)};
    m_pending.clear();
    return last;
}

QString CopilotStreamLines::decode(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace kestrov
