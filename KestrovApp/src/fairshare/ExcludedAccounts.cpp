#include "fairshare/ExcludedAccounts.h"

#include <QString>

#include <algorithm>
#include <array>

namespace kestrov {

namespace {

constexpr std::array<QStringView, 10> names{
    u"root",    u"daemon", u"messagebus", u"systemd-network",     u"systemd-resolve",
    u"polkitd", u"syslog", u"_rpc",       u"nvidia-persistenced", u"node_exporter"};

} // namespace

bool ExcludedAccounts::containsExactly(QStringView name)
{
    return std::ranges::find(names, name) != names.end();
}

bool ExcludedAccounts::containsIgnoringCase(QStringView name)
{
    return containsExactly(name.toString().toLower());
}

} // namespace kestrov
