#pragma once

#include "labstatus/QuarnStatus.h"
#include "support/RecordRules.h"

#include <QJsonDocument>
#include <QList>
#include <QMutex>

#include <functional>
#include <memory>

namespace kestrov::test {

// The fixture status document with its time stamp set to `ts`, indented over many lines as a
// server may write it.
inline QByteArray statusFile(qint64 ts)
{
    QJsonObject document = loadFixture(QStringLiteral("labstatus/quarn-status.json"));
    document.insert(QStringLiteral("ts"), ts);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// What a streamer delivered, gathered from its thread.
class Deliveries {
public:
    std::function<void(const QuarnStatus&)> receiver()
    {
        return [state = m_state](const QuarnStatus& status) {
            const QMutexLocker lock(&state->mutex);
            state->timestamps << status.ts;
        };
    }

    QList<qint64> timestamps() const
    {
        const QMutexLocker lock(&m_state->mutex);
        return m_state->timestamps;
    }

private:
    struct State {
        QMutex mutex;
        QList<qint64> timestamps;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace kestrov::test
