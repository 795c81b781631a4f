#include "ssh/ExpandedHomePath.h"

#include <QDir>

namespace kestrov {

QString expandedHomePath(const QString& path)
{
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace kestrov
