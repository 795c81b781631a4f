#include "snapshot/SnapshotDiskStore.h"

#include "io/PrivateFile.h"
#include "json/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace kestrov::SnapshotDiskStore {

namespace {

// A cache larger than this is not read (nor written, so that what is written reads back).
constexpr qint64 largestFileBytes = qint64(64) << 20;

} // namespace

QString defaultURL()
{
    return QDir::homePath() + QStringLiteral("/.kestrov/latest.json");
}

std::optional<AppSnapshot> read(const QString& path)
{
    const auto bytes = PrivateFile::readRegular(path, largestFileBytes);
    if (!bytes)
        return std::nullopt;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return AppSnapshot::fromJson(document.object(), JsonContext{.dates = JsonDateForm::iso8601});
}

std::expected<void, QString> write(const AppSnapshot& snapshot, const QString& path)
{
    if (auto folder = PrivateFile::makePrivateFolder(QFileInfo(path).absolutePath()); !folder)
        return folder;

    const QJsonObject json = snapshot.toJson();
    if (const auto where = JsonText::nonFiniteNumberPath(json))
        return std::unexpected(
            QStringLiteral("Could not encode the snapshot: the number at %1 is not finite").arg(*where));

    const QByteArray bytes = JsonText::pretty(json);
    if (bytes.size() > largestFileBytes)
        return std::unexpected(
            QStringLiteral("Could not write the snapshot: its %1 bytes are more than the cache holds")
                .arg(bytes.size()));
    return PrivateFile::writeAtomically(path, bytes);
}

} // namespace kestrov::SnapshotDiskStore
