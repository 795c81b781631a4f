#pragma once

#include <QString>

namespace kestrov {

// The values of one deployment that the first-run wizard starts from: the lab server the form proposes and the
// agent and event-store settings its record gets. The program uses deployment(); tests point them at the lab.
struct WizardDefaults {
    QString host;
    QString portText;
    QString agentEventDBRoot;
    QString agentEventDBAlertEmail;
    // Empty: the agent's own default socket.
    QString agentUnixSocket;
    qint64 agentPort = 0;

    static WizardDefaults deployment();
};

} // namespace kestrov
