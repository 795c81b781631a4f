#include "agent/AgentPortOwnership.h"

namespace kestrov {

QString portOwnedBySystem(qint64 port)
{
    const QString portHex = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk -v port=") + portHex
        + QStringLiteral(" -v first=\"$(awk '$1 == \"UID_MIN\" { v = $2 } END { print v }' /etc/login.defs "
                         "2>/dev/null)\" 'BEGIN { if (first !~ /^[0-9]+$/) first = 1000 } "
                         "$4 == \"0A\" && substr($2, index($2, \":\") + 1) == port { n++; if ($8 + 0 >= first + 0) "
                         "other = 1 } END { exit (n == 0 || other) }'");
}

} // namespace kestrov
