#pragma once

#include <QString>
#include <QStringList>

namespace kestrov {

// The desktop's own service manager, which runs the local services (sondrel, the LLM gateway and its
// switch shim) as jobs of the signed-in user: here the user's systemd instance, `systemctl --user`,
// whose units the configuration's "launchd labels" name.
namespace LocalServiceManager {

// The manager's program and its name in texts ("systemctl").
QString defaultExecutable();
QString programName();

// The arguments that start, stop and kill (SIGKILL to every process of) the job.
QStringList startArguments(const QString& job);
QStringList stopArguments(const QString& job);
QStringList killArguments(const QString& job);

// The command lines as a user reads them: "systemctl --user start <job>", "... restart <job>" (done
// as a stop, then a start), "... kill -s SIGKILL <job>".
QString startText(const QString& job);
QString stopText(const QString& job);
QString restartText(const QString& job);
QString killText(const QString& job);

} // namespace LocalServiceManager

} // namespace kestrov
