#include "collector/ProcessClassification.h"

#include <initializer_list>

namespace kestrov::ProcessClassification {

namespace {

bool containsAny(const QString& text, std::initializer_list<QLatin1StringView> needles)
{
    for (const QLatin1StringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

} // namespace

const QSet<QString>& systemOwners()
{
    static const QSet<QString> owners{
        QStringLiteral("root"),
        QStringLiteral("daemon"),
        QStringLiteral("messagebus"),
        QStringLiteral("systemd-network"),
        QStringLiteral("systemd-resolve"),
        QStringLiteral("systemd-timesync"),
        QStringLiteral("nobody"),
        QStringLiteral("dbus"),
        QStringLiteral("syslog"),
    };
    return owners;
}

bool isSystemOwner(QStringView owner)
{
    return systemOwners().contains(owner.toString().toLower());
}

bool isTelemetryHelperProcess(const ProcessStat& process)
{
    using L = QLatin1StringView;
    const QString exe = process.executable.toLower();
    const QString cmd = process.command.toLower();

    if (containsAny(cmd,
                    {L("__kestrov_section_"), L("__kestrov_network_"), L("__kestrov_process_signal_"),
                     L("kestrov_agent.py"), L("kestrov-agent")}))
        return true;
    if (cmd.contains(L("/v1/export?days=")) && cmd.contains(L("curl")))
        return true;
    if (exe == L("ps") && containsAny(cmd, {L("ps -eo pid="), L("ps -axo pid=")}))
        return true;
    if (exe == L("ps") && cmd.contains(L("ps -p ")) && cmd.contains(L("user:32=")))
        return true;
    if (exe == L("w") && (cmd == L("w") || cmd == L("[w]") || cmd.startsWith(L("w -h"))))
        return true;
    if (exe == L("last") || exe == L("lastcomm"))
        return true;
    if (cmd.contains(L("landscape-sysinfo")) || exe.startsWith(L("landscape-sysin")))
        return true;
    if (exe == L("nvidia-smi") && cmd.contains(L("--query-")))
        return true;
    if (exe == L("tail") && cmd.contains(L("tail -n 120")))
        return true;
    if (exe == L("ss") && containsAny(cmd, {L("ss -h -tunap"), L("ss -tunap")}))
        return true;
    if (exe == L("ip") && cmd.contains(L("ip -brief address")))
        return true;
    return exe == L("cat") && cmd.contains(L("/proc/net/dev"));
}

} // namespace kestrov::ProcessClassification
