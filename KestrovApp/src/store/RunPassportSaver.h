#pragma once

#include "concurrent/AnswerOnce.h"
#include "store/UserRunPassportRecord.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace kestrov {

class Preferences;

// Saves the run passports into the preferences off the refresh's path: each save encodes the list on a
// worker thread and hands the text back to the main thread, which writes it unless a newer save started
// meanwhile or the text is what it wrote last. A list with a number JSON cannot hold is not written,
// and the value stored before stays.
//
// A running job's passport changes on every refresh (when it was last seen, its figures), and each write
// rewrites the whole preferences file, so writes are spaced: a save that comes sooner than `spacing`
// after the last write waits for that time and then writes the newest list of those that waited. A list
// still waiting when the saver goes is written then, so quitting loses nothing. Main thread.
class RunPassportSaver : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultSpacing{60000};

    explicit RunPassportSaver(Preferences& preferences,
                              QThreadPool* pool = QThreadPool::globalInstance(),
                              std::chrono::milliseconds spacing = defaultSpacing,
                              QObject* parent = nullptr);
    ~RunPassportSaver() override;

    // Whether this save wrote the preferences: false when a newer save overtook it.
    QFuture<bool> save(const QList<UserRunPassportRecord>& passports);

private:
    QFuture<bool> write(const QList<UserRunPassportRecord>& passports);
    bool store(const QByteArray& text);
    void writeWaiting();

    Preferences& m_preferences;
    QThreadPool* m_pool;
    std::chrono::milliseconds m_spacing;
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
    QByteArray m_lastWritten;
    QElapsedTimer m_sinceWrite;
    QTimer m_spaced;
    // The list that waits for the spacing to pass, and the answer its save is owed.
    std::optional<QList<UserRunPassportRecord>> m_waiting;
    std::optional<AnswerOnce<bool>> m_waitingAnswer;
    // The list of the write in progress, until its text is stored.
    std::optional<QList<UserRunPassportRecord>> m_writing;
};

} // namespace kestrov
