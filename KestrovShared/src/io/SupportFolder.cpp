#include "io/SupportFolder.h"

#include "io/PrivateFile.h"

#include <QDir>
#include <QStandardPaths>

namespace kestrov {

QString SupportFolder::path()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/ORIV-Danth");
}

QString SupportFolder::filePath(const QString& name)
{
    const QString folder = path();
    (void)PrivateFile::makePrivateFolder(folder);
    return folder + u'/' + name;
}

} // namespace kestrov
