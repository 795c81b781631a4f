#include "views/OfflineTextDocument.h"

namespace kestrov {

QVariant OfflineTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace kestrov
