#include "servers/AccountName.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kestrov::AccountName {

namespace {

QString fromPasswordDatabase()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || found->pw_name == nullptr)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

QString current()
{
    static const QString name = [] {
        const QString fromDatabase = fromPasswordDatabase();
        return fromDatabase.isEmpty() ? qEnvironmentVariable("USER") : fromDatabase;
    }();
    return name;
}

} // namespace kestrov::AccountName
