#pragma once

#include "story/LabStoryEntry.h"

#include <QList>
#include <QObject>
#include <QString>

namespace kestrov {

// The lab story: the newest chapters in memory, oldest first, and every chapter appended as one line
// of JSON to the chapter file "lab-story.jsonl" in the folder "ORIV-Danth" of the user's data folder.
// Lives on the main thread; the one writer is the story generator. At construction it starts loading
// the last chapters of the file in the background; chapters appended meanwhile are kept. Chart images
// stay in the file only. Past 50 MiB the file is moved aside to "lab-story.jsonl.1" (one generation),
// whose chapters are not loaded again. The file is read and written only as a regular file of its own: a link, pipe
// or device at its path is refused with a log line and left as it is.
class LabStoryStore : public QObject {
    Q_OBJECT

public:
    // Chapters held in memory, and loaded at start.
    static constexpr qsizetype keptEntries = 500;
    // A file at least this long after a write is moved aside: more than 50 MiB.
    static constexpr qint64 rotationLength = 52'428'801;
    // The longest file the load reads: a full file and a long last chapter. A longer one is not loaded, and the next
    // append moves it aside.
    static constexpr qint64 loadLimit = qint64(64) << 20;

    // The chapter file in the user's data folder; creates the folder and starts the load.
    explicit LabStoryStore(QObject* parent = nullptr);
    // The same with the chapter file at `filePath`.
    explicit LabStoryStore(const QString& filePath, QObject* parent = nullptr);

    // "lab-story.jsonl" in the program's support folder (SupportFolder), beside the other data files.
    static QString defaultFilePath();

    // At most keptEntries chapters, oldest first, none with a chart image.
    const QList<LabStoryEntry>& entries() const { return m_entries; }
    const QString& filePath() const { return m_filePath; }

    // Adds the chapter to the entries (without its chart, dropping the oldest beyond keptEntries) and
    // writes it, chart included, as one line at the end of the file before returning. A failed write
    // is logged and undone; the chapter stays in memory. A last line left unfinished by an earlier
    // failure is ended first, so it cannot swallow this chapter.
    void append(const LabStoryEntry& entry);

    // The last `max` readable chapters of the file at `path`, in file order, without chart images;
    // blank and unreadable lines are skipped, and a file that cannot be read gives none (logged unless
    // it is missing).
    static QList<LabStoryEntry> loadEntries(const QString& path, qsizetype max);

    // The loaded chapters followed by those appended while the load ran that it did not read, in order,
    // the last `max` of them.
    static QList<LabStoryEntry>
    mergedEntries(const QList<LabStoryEntry>& loaded, const QList<LabStoryEntry>& appended, qsizetype max);

signals:
    // After an append and once the load has finished.
    void entriesChanged();

private:
    void startLoad();
    void persist(const LabStoryEntry& entry);
    void rotateIfNeeded(qint64 length);

    QString m_filePath;
    QList<LabStoryEntry> m_entries;
};

} // namespace kestrov
