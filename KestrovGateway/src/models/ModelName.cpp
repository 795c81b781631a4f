#include "models/ModelName.h"

#include <QList>

namespace kestrov::ModelName {

QStringView lastComponent(QStringView model)
{
    const QList<QStringView> components = model.split(u'/', Qt::SkipEmptyParts);
    return components.isEmpty() ? model : components.last();
}

} // namespace kestrov::ModelName
