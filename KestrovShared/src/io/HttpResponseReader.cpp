#include "io/HttpResponseReader.h"

#include <algorithm>
#include <utility>

namespace kestrov {

namespace {

// A chunk-size line: up to 15 hex digits (so the size fits in 64 bits) and any extensions after them.
constexpr qsizetype chunkSizeLineLimit = 1024;

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<qint64> chunkSize(QByteArrayView line)
{
    const qsizetype extension = line.indexOf(';');
    const QByteArray digits = (extension < 0 ? line : line.first(extension)).trimmed().toByteArray();
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    if (!hex)
        return std::nullopt;
    return digits.toLongLong(nullptr, 16);
}

} // namespace

HttpResponseReader::HttpResponseReader(qsizetype bodyLimit, bool bodyless, qsizetype headLimit)
    : m_bodyLimit(std::max<qsizetype>(bodyLimit, 0))
    , m_bodyless(bodyless)
    , m_headLimit(headLimit)
{
}

HttpResponseReader::State HttpResponseReader::read(QIODevice& device, bool ended)
{
    while (isReading()) {
        const bool moved = m_state == State::readingHead ? readHeadLine(device, ended) : readBodyPart(device, ended);
        if (!moved)
            break;
    }
    return m_state;
}

std::optional<QByteArray> HttpResponseReader::takeLine(QIODevice& device, qsizetype limit, bool ended)
{
    if (limit < 0) {
        m_state = State::malformed;
        return std::nullopt;
    }
    const QByteArray ahead = device.peek(limit + 2);
    const qsizetype end = ahead.indexOf('\n');
    if (end < 0) {
        if (ahead.size() >= limit + 2)
            m_state = State::malformed;
        else if (ended)
            m_state = State::cutShort;
        return std::nullopt;
    }
    QByteArray line = device.read(end + 1);
    line.chop(line.endsWith("\r\n") ? 2 : 1);
    if (line.size() > limit) {
        m_state = State::malformed;
        return std::nullopt;
    }
    return line;
}

bool HttpResponseReader::readHeadLine(QIODevice& device, bool ended)
{
    if (!m_statusRead) {
        // Anything that does not begin as an HTTP/1 status line is no HTTP answer, however it goes on. After an
        // interim answer, though, a server that closes or goes on with something else has given that as its answer.
        static const QByteArray prefix = "HTTP/1.";
        const QByteArray start = device.peek(prefix.size());
        const bool closedAfterInterim = ended && start.isEmpty();
        if (m_interimStatus != 0 && (closedAfterInterim || !prefix.startsWith(start))) {
            m_status = m_interimStatus;
            m_state = State::complete;
            return true;
        }
        if (!prefix.startsWith(start)) {
            m_state = State::malformed;
            return false;
        }
    }
    const std::optional<QByteArray> line = takeLine(device, m_headLimit - m_headBytes, ended);
    if (!line)
        return false;
    m_headBytes += line->size() + 2;
    if (!m_statusRead) {
        // "HTTP/1.1 200 OK": a version digit, a blank, three digits, then a blank before any reason.
        const QByteArrayView text(*line);
        if (text.size() < 12 || text[7] < '0' || text[7] > '9' || text[8] != ' ' || !isDigits(text.sliced(9, 3))
            || (text.size() > 12 && text[12] != ' ')) {
            m_state = State::malformed;
            return false;
        }
        m_status = text.sliced(9, 3).toInt();
        m_statusRead = true;
        return true;
    }
    if (line->isEmpty()) {
        if (m_status >= 100 && m_status < 200 && m_status != 101) {
            // An interim answer: the real one follows on the same connection.
            m_statusRead = false;
            m_interimStatus = m_status;
            m_status = 0;
            m_headers.clear();
            m_headBytes = 0;
            return true;
        }
        return startBody();
    }
    // A folded continuation line is obsolete, and a name with a blank would be read differently by others.
    const qsizetype colon = line->indexOf(':');
    const QByteArray name = colon > 0 ? line->first(colon) : QByteArray();
    if (name.isEmpty() || name.contains(' ') || name.contains('\t')) {
        m_state = State::malformed;
        return false;
    }
    m_headers.append({name, line->sliced(colon + 1).trimmed()});
    return true;
}

bool HttpResponseReader::startBody()
{
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    for (const auto& [name, value] : std::as_const(m_headers)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& coding : value.split(','))
                codings.append(coding.trimmed().toLower());
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            for (const QByteArray& length : value.split(','))
                lengths.append(length.trimmed());
        }
    }
    if (m_bodyless || m_status == 101 || m_status == 204 || m_status == 304) {
        m_framing = Framing::none;
    } else if (!codings.isEmpty()) {
        // A transfer coding outranks any length; a body not chunked last runs until the connection closes.
        m_framing = codings.last() == "chunked" ? Framing::chunked : Framing::untilClose;
    } else if (!lengths.isEmpty()) {
        const bool agreed = std::all_of(lengths.cbegin(), lengths.cend(), [&](const QByteArray& length) {
            return isDigits(length) && length.size() <= 18 && length.toLongLong() == lengths.first().toLongLong();
        });
        if (!agreed) {
            m_state = State::malformed;
            return false;
        }
        m_framing = Framing::length;
        m_left = lengths.first().toLongLong();
    } else {
        m_framing = Framing::untilClose;
    }
    m_state = m_framing == Framing::none || (m_framing == Framing::length && m_left == 0) ? State::complete
                                                                                          : State::readingBody;
    return true;
}

bool HttpResponseReader::takeBody(QIODevice& device, qint64 most)
{
    const QByteArray bytes = device.read(std::min<qint64>(most, m_bodyLimit - m_body.size()));
    m_body += bytes;
    return !bytes.isEmpty();
}

bool HttpResponseReader::takeCounted(QIODevice& device, bool ended)
{
    if (m_body.size() >= m_bodyLimit)
        return atLimit();
    const qsizetype before = m_body.size();
    if (takeBody(device, m_left)) {
        m_left -= m_body.size() - before;
        return true;
    }
    if (ended)
        m_state = State::cutShort;
    return ended;
}

bool HttpResponseReader::atLimit()
{
    if (m_streamed)
        return false;
    m_state = State::overLimit;
    return true;
}

QByteArray HttpResponseReader::takeBody()
{
    return std::exchange(m_body, {});
}

bool HttpResponseReader::readBodyPart(QIODevice& device, bool ended)
{
    const bool full = m_body.size() >= m_bodyLimit;
    switch (m_framing) {
    case Framing::none:
        m_state = State::complete;
        return true;
    case Framing::length:
        if (m_left == 0) {
            m_state = State::complete;
            return true;
        }
        return takeCounted(device, ended);
    case Framing::untilClose:
        if (full && device.bytesAvailable() > 0)
            return atLimit();
        if (!full && takeBody(device, device.bytesAvailable()))
            return true;
        if (ended)
            m_state = State::complete;
        return ended;
    case Framing::chunked:
        return readChunkedPart(device, ended);
    }
    return false;
}

bool HttpResponseReader::readChunkedPart(QIODevice& device, bool ended)
{
    switch (m_chunkPart) {
    case ChunkPart::size: {
        const std::optional<QByteArray> line = takeLine(device, chunkSizeLineLimit, ended);
        if (!line)
            return false;
        const std::optional<qint64> size = chunkSize(*line);
        if (!size) {
            m_state = State::malformed;
            return false;
        }
        m_left = *size;
        m_chunkPart = m_left == 0 ? ChunkPart::trailer : ChunkPart::data;
        if (m_left > 0 && m_body.size() >= m_bodyLimit)
            return atLimit();
        return true;
    }
    case ChunkPart::data:
        if (m_left == 0) {
            m_chunkPart = ChunkPart::dataEnd;
            return true;
        }
        return takeCounted(device, ended);
    case ChunkPart::dataEnd: {
        const std::optional<QByteArray> line = takeLine(device, 0, ended);
        if (!line)
            return false;
        m_chunkPart = ChunkPart::size;
        return true;
    }
    case ChunkPart::trailer: {
        // Trailer fields are read over and dropped; they count against the head's limit.
        const std::optional<QByteArray> line = takeLine(device, m_headLimit - m_headBytes, ended);
        if (!line)
            return false;
        m_headBytes += line->size() + 2;
        if (line->isEmpty())
            m_state = State::complete;
        return true;
    }
    }
    return false;
}

} // namespace kestrov
