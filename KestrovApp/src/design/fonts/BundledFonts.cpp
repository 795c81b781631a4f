#include "design/fonts/BundledFonts.h"

#include "log/Log.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace kestrov {

QStringList BundledFonts::registerAll()
{
    QStringList families;
    QDirIterator files(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            LogComponent(logPlatform, "Fonts").warning() << "Could not register" << file;
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

} // namespace kestrov
