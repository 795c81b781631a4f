#include "stage/ServerSetupHints.h"

namespace kestrov::ServerSetupHints {

QString listFile()
{
    return QStringLiteral("~/.kestrov/servers.json");
}

QString howToAdd()
{
    return QStringLiteral("with the first-run wizard or in ") + listFile();
}

} // namespace kestrov::ServerSetupHints
