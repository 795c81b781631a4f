#include "io/HttpAnswerRead.h"

namespace kestrov {

HttpAnswerRead::HttpAnswerRead(QIODevice& device, const Limits& limits, Ended ended)
    : m_device(device)
    , m_reader(limits.body, limits.bodyless)
    , m_ended(std::move(ended))
{
    if (limits.streamed)
        m_reader.streamBody();
    connect(&m_device, &QIODevice::readyRead, this, [this] { readAvailable(false); });
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(Ending::timeUp); });
    m_deadline.start(limits.whole);
    if (limits.silence) {
        m_silence.setSingleShot(true);
        m_silence.setInterval(*limits.silence);
        connect(&m_silence, &QTimer::timeout, this, [this] { end(Ending::timeUp); });
        const auto heard = [this] {
            if (!m_stopped)
                m_silence.start();
        };
        connect(&m_device, &QIODevice::readyRead, this, heard);
        connect(&m_device, &QIODevice::bytesWritten, this, heard);
        m_silence.start();
    }
}

void HttpAnswerRead::peerClosed()
{
    readAvailable(true);
}

void HttpAnswerRead::readAvailable(bool ended)
{
    m_peerClosed = m_peerClosed || ended;
    if (m_stopped)
        return;
    switch (m_reader.read(m_device, m_peerClosed)) {
    case HttpResponseReader::State::readingHead:
        return;
    case HttpResponseReader::State::readingBody:
        if (m_readable)
            m_readable();
        return;
    case HttpResponseReader::State::complete:
        return end(Ending::complete);
    case HttpResponseReader::State::overLimit:
        return end(Ending::overLimit);
    case HttpResponseReader::State::malformed:
        return end(Ending::malformed);
    case HttpResponseReader::State::cutShort:
        return end(Ending::cutShort);
    }
}

void HttpAnswerRead::stop()
{
    m_stopped = true;
    m_deadline.stop();
    m_silence.stop();
    disconnect(&m_device, nullptr, this, nullptr);
}

void HttpAnswerRead::end(Ending ending)
{
    if (m_stopped)
        return;
    stop();
    if (m_ended)
        m_ended(ending);
}

} // namespace kestrov
