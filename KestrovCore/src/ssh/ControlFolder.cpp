#include "ssh/ControlFolder.h"

#include "io/PrivateFile.h"
#include "ssh/ExpandedHomePath.h"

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
    return PrivateFile::restrictToOwner(folder);
}

} // namespace kestrov::ControlFolder
