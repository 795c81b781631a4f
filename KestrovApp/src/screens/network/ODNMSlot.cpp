#include "screens/network/ODNMSlot.h"

#include <QStringList>

namespace kestrov {

int ODNMSlot::index() const
{
    const QStringList pieces = id.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    const QString& first = pieces.first();
    qsizetype digits = 0;
    while (digits < first.size() && first[digits].isLetter())
        ++digits;
    bool ok = false;
    const int number = first.mid(digits).toInt(&ok, 10);
    return ok ? number : 0;
}

QString ODNMSlot::part() const
{
    const QStringList pieces = id.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

} // namespace kestrov
