#include "stream/LineAccumulator.h"

#include "text/TextRules.h"

#include <QStringDecoder>

namespace kestrov {

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QStringList LineAccumulator::ingest(QByteArrayView chunk)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < chunk.size()) {
        const qsizetype lineFeed = chunk.indexOf('\n', start);
        const qsizetype end = lineFeed < 0 ? chunk.size() : lineFeed;
        if (!m_dropping && m_buffer.size() + (end - start) > m_lineLimit) {
            m_dropping = true;
            m_buffer.clear();
        }
        if (!m_dropping)
            m_buffer.append(chunk.sliced(start, end - start));
        if (lineFeed < 0)
            break;
        endLine(lines);
        start = lineFeed + 1;
    }
    return lines;
}

void LineAccumulator::endLine(QStringList& lines)
{
    if (!m_dropping) {
        if (const std::optional<QString> text = strictUtf8(m_buffer)) {
            const QStringView line = TextRules::trimmedSpacesAndTabs(*text);
            if (!line.isEmpty())
                lines << line.toString();
        }
    }
    m_buffer.clear();
    m_dropping = false;
}

} // namespace kestrov
