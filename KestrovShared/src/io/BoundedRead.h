#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kestrov {

// Reads the answer of one network exchange as it arrives, within two limits: at most `bodyLimit` bytes are kept,
// and the whole exchange gets `wholeLimit`, however steadily a server trickles. The owner gives its reply the same
// read buffer (QNetworkReply::setReadBufferSize), so that no more than is read piles up anywhere. Made when the
// request is sent, on the device's thread; tells `ended` at most once, and nothing after the owner stopped it.
class BoundedRead : public QObject {
public:
    enum class Ending {
        overLimit, // more bytes came than the limit: the body holds the first `bodyLimit` of them
        timeUp, // the whole limit passed before the answer was complete
    };
    using Ended = std::function<void(Ending)>;

    BoundedRead(QIODevice& device, qsizetype bodyLimit, std::chrono::milliseconds wholeLimit, Ended ended);

    // Takes what the device holds; the owner calls it once more when the exchange finished.
    void readAvailable();
    // No more reading and no more telling: the owner has its answer.
    void stop();

    const QByteArray& body() const { return m_body; }
    bool isOverLimit() const { return m_overLimit; }

private:
    void end(Ending ending);

    QIODevice& m_device;
    const qsizetype m_bodyLimit;
    Ended m_ended;
    QByteArray m_body;
    QTimer m_deadline;
    bool m_overLimit = false;
    bool m_stopped = false;
};

} // namespace kestrov
