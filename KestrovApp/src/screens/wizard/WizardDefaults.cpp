#include "screens/wizard/WizardDefaults.h"

#include "servers/ServerConfig.h"

namespace kestrov {

WizardDefaults WizardDefaults::deployment()
{
    return {QStringLiteral("quarn.example.org"),
            QStringLiteral("13110"),
            ServerConfig::defaultAgentEventDBRoot(),
            ServerConfig::defaultAgentEventDBAlertEmail(),
            QString(),
            ServerConfig::defaultAgentPort};
}

} // namespace kestrov
