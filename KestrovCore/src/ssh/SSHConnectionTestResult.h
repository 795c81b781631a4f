#pragma once

#include <QString>

#include <optional>

namespace kestrov {

// What a successful connection test learnt: the server signed in and ran the test command.
struct SSHConnectionTestResult {
    QString serverName;
    QString hostname;
    std::optional<QString> nvidiaSMIPath;
    QString message;

    bool operator==(const SSHConnectionTestResult&) const = default;
};

size_t qHash(const SSHConnectionTestResult& result, size_t seed = 0);

} // namespace kestrov
