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
    m_buffer.append(chunk);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
        const std::optional<QString> text = strictUtf8(QByteArrayView(m_buffer).sliced(start, end - start));
        start = end + 1;
        if (!text)
            continue;
        const QStringView line = TextRules::trimmedSpacesAndTabs(*text);
        if (!line.isEmpty())
            lines << line.toString();
    }
    m_buffer.remove(0, start);
    return lines;
}

} // namespace kestrov
