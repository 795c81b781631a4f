#include "screens/network/ODNMThreatColor.h"

namespace kestrov {

QColor ODNMThreatColor::forScore(double score)
{
    switch (ODNMThreat::tint(score)) {
    case ODThreatLevel::high:
        return ODColor::red;
    case ODThreatLevel::elevated:
        return ODColor::amber;
    case ODThreatLevel::low:
        return paleAmber;
    case ODThreatLevel::normal:
        break;
    }
    return ODColor::teal;
}

QColor ODNMThreatColor::forSSHType(const QString& type)
{
    if (type == u"success")
        return ODColor::green;
    if (type == u"failed")
        return ODColor::amber;
    return ODColor::red;
}

} // namespace kestrov
