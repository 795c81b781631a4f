#include "story/LabStoryStore.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "io/PrivateFile.h"
#include "io/SupportFolder.h"
#include "json/JsonText.h"
#include "log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonDocument>
#include <QSet>
#include <QThreadPool>

namespace kestrov {

namespace {

constexpr QFile::Permissions ownerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

const LogComponent log(logStore, "LabStoryStore");

void logPersistFailure(const QString& reason)
{
    log.warning() << "persist failed:" << reason;
}

std::optional<LabStoryEntry> readLine(QByteArrayView line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    if (!document.isObject())
        return std::nullopt;
    return LabStoryEntry::fromJson(document.object());
}

LabStoryEntry withoutChart(LabStoryEntry entry)
{
    entry.chartPNGBase64.reset();
    return entry;
}

// The entry as one line of compact JSON with its line feed; none when a figure has no JSON form.
std::optional<QByteArray> encodedLine(const LabStoryEntry& entry)
{
    const QJsonObject object = entry.toJson();
    if (JsonText::nonFiniteNumberPath(object))
        return std::nullopt;
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool endsWithLineFeed(QFile& file, qint64 length)
{
    char last = '\n';
    return length == 0 || (file.seek(length - 1) && file.getChar(&last) && last == '\n');
}

} // namespace

LabStoryStore::LabStoryStore(QObject* parent)
    : LabStoryStore(defaultFilePath(), parent)
{
}

LabStoryStore::LabStoryStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    // The chapters name the lab's people and their runs: a folder of the user's own. A failure shows
    // later, as the persist failure of each append.
    (void)PrivateFile::makePrivateFolder(QFileInfo(m_filePath).absolutePath());
    startLoad();
}

QString LabStoryStore::defaultFilePath()
{
    return SupportFolder::path() + QStringLiteral("/lab-story.jsonl");
}

void LabStoryStore::append(const LabStoryEntry& entry)
{
    m_entries.append(withoutChart(entry));
    if (m_entries.size() > keptEntries)
        m_entries.remove(0, m_entries.size() - keptEntries);
    emit entriesChanged();
    persist(entry);
}

QList<LabStoryEntry> LabStoryStore::loadEntries(const QString& path, qsizetype max)
{
    if (max <= 0)
        return {};
    const auto read = PrivateFile::readRegular(path, loadLimit, PrivateFile::Links::refuse);
    if (!read) {
        if (read.error().kind != FileReadError::Kind::missing)
            log.warning() << "not loaded:" << read.error().message;
        return {};
    }
    const QByteArray& bytes = *read;

    // From the last line back, so a long file decodes only the lines it keeps.
    QList<LabStoryEntry> newestFirst;
    for (qsizetype end = bytes.size(); end > 0 && newestFirst.size() < max;) {
        const qsizetype lineFeed = bytes.lastIndexOf('\n', end - 1);
        const QByteArrayView line = QByteArrayView(bytes).sliced(lineFeed + 1, end - lineFeed - 1);
        end = lineFeed < 0 ? 0 : lineFeed;
        if (line.isEmpty())
            continue;
        if (auto entry = readLine(line))
            newestFirst.append(withoutChart(std::move(*entry)));
    }
    return QList<LabStoryEntry>(newestFirst.rbegin(), newestFirst.rend());
}

QList<LabStoryEntry>
LabStoryStore::mergedEntries(const QList<LabStoryEntry>& loaded, const QList<LabStoryEntry>& appended, qsizetype max)
{
    QSet<QUuid> loadedIDs;
    for (const LabStoryEntry& entry : loaded)
        loadedIDs.insert(entry.id);
    QList<LabStoryEntry> merged = loaded;
    for (const LabStoryEntry& entry : appended) {
        if (!loadedIDs.contains(entry.id))
            merged.append(entry);
    }
    if (merged.size() > max)
        merged.remove(0, merged.size() - max);
    return merged;
}

void LabStoryStore::startLoad()
{
    const AnswerOnce<QList<LabStoryEntry>> loaded;
    QThreadPool::globalInstance()->start(
        [loaded, path = m_filePath] { loaded.answer(loadEntries(path, keptEntries)); });
    // A chapter appended while the load ran may or may not be in what it read; merging keeps each once.
    // The result always arrives through the event loop, never inside the constructor, even when the
    // load is done before the continuation is attached.
    chain(loaded.future()).then(this, [this](const QList<LabStoryEntry>& fromFile) {
        QMetaObject::invokeMethod(
            this,
            [this, fromFile] {
                m_entries = mergedEntries(fromFile, m_entries, keptEntries);
                emit entriesChanged();
            },
            Qt::QueuedConnection);
    });
}

void LabStoryStore::persist(const LabStoryEntry& entry)
{
    const std::optional<QByteArray> line = encodedLine(entry);
    if (!line)
        return logPersistFailure(QStringLiteral("the chapter holds a number that JSON cannot write"));

    // Unbuffered: a failed write is known at once, and nothing is left to write when it is undone.
    QFile file(m_filePath);
    if (const auto opened = PrivateFile::openRegularReadWrite(file, m_filePath); !opened)
        return logPersistFailure(opened.error());
    const qint64 length = file.size();
    // A line torn by an earlier failed write is ended here, so that it stays one unreadable line
    // instead of taking this chapter down with it.
    const QByteArray bytes = endsWithLineFeed(file, length) ? *line : '\n' + *line;
    const qint64 written = file.seek(length) ? file.write(bytes) : -1;
    if (written != bytes.size()) {
        const QString reason = file.error() != QFile::NoError
            ? file.errorString()
            : QStringLiteral("only %1 of %2 bytes were written").arg(written).arg(bytes.size());
        // Undo what part of the line reached the file, so the next chapter starts on a clean line.
        file.resize(length);
        return logPersistFailure(reason);
    }
    rotateIfNeeded(length + bytes.size());
}

void LabStoryStore::rotateIfNeeded(qint64 length)
{
    if (length < rotationLength)
        return;
    // Failures here are silent: appends carry on with whatever file is then at the path.
    const QString movedAside = m_filePath + QStringLiteral(".1");
    QFile::remove(movedAside);
    QFile::rename(m_filePath, movedAside);
    QFile fresh(m_filePath);
    (void)fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite);
}

} // namespace kestrov
