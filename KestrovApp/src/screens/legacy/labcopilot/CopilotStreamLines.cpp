#include "screens/legacy/labcopilot/CopilotStreamLines.h"

namespace kestrov {

QStringList CopilotStreamLines::feed(const QByteArray& piece)
{
    m_pending += piece;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        lines.append(decode(m_pending.sliced(start, end - start)));
        start = end + 1;
    }
    m_pending.remove(0, start);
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
