#include "ssh/ControlFolder.h"

#include "io/PrivateFile.h"
#include "ssh/ExpandedHomePath.h"

#include <QFile>
#include <QFileInfo>

namespace kestrov::ControlFolder {

QString inKestrovFolder(const QString& name)
{
    return QFileInfo(expandedHomePath(QStringLiteral("~/.kestrov/") + name)).absoluteFilePath();
}

std::expected<void, QString> prepare(const QString& folder)
{
    if (auto made = PrivateFile::makePrivateFolder(folder); !made)
        return made;
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return std::unexpected(QStringLiteral("Could not restrict the permissions of %1").arg(folder));
    return {};
}

} // namespace kestrov::ControlFolder
