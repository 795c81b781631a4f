#pragma once

#include "store/UserRunPassportRecord.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace kestrov {

class Preferences;

// Saves the run passports into the preferences off the refresh's path: each save encodes the list on a
// worker thread and hands the text back to the main thread, which writes it unless a newer save started
// meanwhile or the text is what it wrote last. A list with a number JSON cannot hold is not written,
// and the value stored before stays. Main thread.
class RunPassportSaver : public QObject {
    Q_OBJECT

public:
    explicit RunPassportSaver(Preferences& preferences,
                              QThreadPool* pool = QThreadPool::globalInstance(),
                              QObject* parent = nullptr);

    // Whether this save wrote the preferences.
    QFuture<bool> save(const QList<UserRunPassportRecord>& passports);

private:
    Preferences& m_preferences;
    QThreadPool* m_pool;
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
    QByteArray m_lastWritten;
};

} // namespace kestrov
