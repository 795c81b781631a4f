#include "store/RunPassportSaver.h"

#include "concurrent/Chain.h"
#include "log/Log.h"
#include "store/RunPassportSettings.h"

namespace kestrov {

namespace {

const LogComponent log(logStore, "RunPassports");

} // namespace

RunPassportSaver::RunPassportSaver(Preferences& preferences,
                                   QThreadPool* pool,
                                   std::chrono::milliseconds spacing,
                                   QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_pool(pool)
    , m_spacing(spacing)
{
    m_spaced.setSingleShot(true);
    connect(&m_spaced, &QTimer::timeout, this, &RunPassportSaver::writeWaiting);
}

RunPassportSaver::~RunPassportSaver()
{
    // No continuation runs after this: the newest list not yet written, waiting or still being encoded,
    // is encoded here, on the way out.
    const std::optional<QList<UserRunPassportRecord>> last = m_waiting ? m_waiting : m_writing;
    if (!last)
        return;
    ++*m_newest;
    const std::optional<QByteArray> text = RunPassportSettings::encode(*last);
    const bool wrote = text && store(*text);
    if (m_waitingAnswer)
        m_waitingAnswer->answer(wrote);
}

QFuture<bool> RunPassportSaver::save(const QList<UserRunPassportRecord>& passports)
{
    const std::chrono::milliseconds since{m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : m_spacing.count()};
    const bool spaced = since >= m_spacing;
    if (spaced && !m_waiting)
        return write(passports);
    if (m_waitingAnswer)
        m_waitingAnswer->answer(false);
    m_waiting = passports;
    m_waitingAnswer = AnswerOnce<bool>();
    if (!m_spaced.isActive())
        m_spaced.start(spaced ? std::chrono::milliseconds(0) : m_spacing - since);
    return m_waitingAnswer->future();
}

void RunPassportSaver::writeWaiting()
{
    if (!m_waiting)
        return;
    const QList<UserRunPassportRecord> passports = std::move(*m_waiting);
    const AnswerOnce<bool> answer = *m_waitingAnswer;
    m_waiting.reset();
    m_waitingAnswer.reset();
    chain(write(passports)).then(this, [answer](bool wrote) { answer.answer(wrote); });
}

QFuture<bool> RunPassportSaver::write(const QList<UserRunPassportRecord>& passports)
{
    const quint64 request = ++*m_newest;
    m_sinceWrite.start();
    m_writing = passports;
    AnswerOnce<std::optional<QByteArray>> encoded;
    m_pool->start([newest = m_newest, request, passports, encoded] {
        // A save overtaken before it began skips its work.
        encoded.answer(*newest == request ? RunPassportSettings::encode(passports) : std::nullopt);
    });
    return chain(encoded.future()).then(this, [this, request](const std::optional<QByteArray>& text) {
        if (*m_newest != request)
            return false;
        m_writing.reset();
        return text && store(*text);
    });
}

bool RunPassportSaver::store(const QByteArray& text)
{
    if (text == m_lastWritten)
        return false;
    if (!RunPassportSettings::save(m_preferences, text)) {
        log.warning() << "the run passports are not saved: the preferences file is not writable";
        return false;
    }
    m_lastWritten = text;
    return true;
}

} // namespace kestrov
