#include "terminal/TerminalEnvironment.h"

#include <QProcessEnvironment>

namespace kestrov {

QStringList TerminalEnvironment::defaultEnvironment(const QString& terminalName, bool trueColor)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LINES", "COLUMNS", "COLORTERM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("TERM"), terminalName);
    if (trueColor)
        environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    return environment.toStringList();
}

} // namespace kestrov
