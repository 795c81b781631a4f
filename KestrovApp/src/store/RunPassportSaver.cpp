#include "store/RunPassportSaver.h"

#include "concurrent/AnswerOnce.h"
#include "log/Log.h"
#include "store/RunPassportSettings.h"

#include <optional>

namespace kestrov {

namespace {

const LogComponent log(logStore, "RunPassports");

} // namespace

RunPassportSaver::RunPassportSaver(Preferences& preferences, QThreadPool* pool, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_pool(pool)
{
}

QFuture<bool> RunPassportSaver::save(const QList<UserRunPassportRecord>& passports)
{
    const quint64 request = ++*m_newest;
    AnswerOnce<std::optional<QByteArray>> encoded;
    m_pool->start([newest = m_newest, request, passports, encoded] {
        // A save overtaken before it began skips its work.
        encoded.answer(*newest == request ? RunPassportSettings::encode(passports) : std::nullopt);
    });
    return encoded.future().then(this, [this, request](const std::optional<QByteArray>& text) {
        if (*m_newest != request || !text || *text == m_lastWritten)
            return false;
        if (!RunPassportSettings::save(m_preferences, *text)) {
            log.warning() << "the run passports are not saved: the preferences file is not writable";
            return false;
        }
        m_lastWritten = *text;
        return true;
    });
}

} // namespace kestrov
