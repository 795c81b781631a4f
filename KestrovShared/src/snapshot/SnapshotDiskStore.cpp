#include "snapshot/SnapshotDiskStore.h"

#include "io/PrivateFile.h"
#include "json/JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

namespace kestrov::SnapshotDiskStore {

QString defaultURL()
{
    return QDir::homePath() + QStringLiteral("/.kestrov/latest.json");
}

std::optional<AppSnapshot> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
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

    return PrivateFile::writeAtomically(path, JsonText::pretty(json));
}

} // namespace kestrov::SnapshotDiskStore
