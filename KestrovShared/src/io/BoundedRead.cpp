#include "io/BoundedRead.h"

#include <algorithm>

namespace kestrov {

BoundedRead::BoundedRead(QIODevice& device, qsizetype bodyLimit, std::chrono::milliseconds wholeLimit, Ended ended)
    : m_device(device)
    , m_bodyLimit(std::max<qsizetype>(bodyLimit, 0))
    , m_ended(std::move(ended))
{
    connect(&m_device, &QIODevice::readyRead, this, &BoundedRead::readAvailable);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(Ending::timeUp); });
    m_deadline.start(wholeLimit);
}

void BoundedRead::readAvailable()
{
    if (m_stopped || m_overLimit)
        return;
    m_body += m_device.read(m_bodyLimit - m_body.size());
    // A body exactly as long as the limit is whole; one byte more is not.
    if (m_device.bytesAvailable() > 0) {
        m_overLimit = true;
        end(Ending::overLimit);
    }
}

void BoundedRead::stop()
{
    m_stopped = true;
    m_deadline.stop();
    disconnect(&m_device, nullptr, this, nullptr);
}

void BoundedRead::end(Ending ending)
{
    if (m_stopped)
        return;
    stop();
    if (m_ended)
        m_ended(ending);
}

} // namespace kestrov
