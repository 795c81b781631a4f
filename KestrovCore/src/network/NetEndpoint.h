#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Endpoint texts as servers print them in socket tables and sign-in records: "10.0.0.5:22",
// "[fe80::1]:546" or a bare "2001:db8::1". None of these rules fails; an unreadable text gives an
// empty host or no port.
namespace NetEndpoint {

struct Split {
    QString host{};
    std::optional<qint64> port{};

    bool operator==(const Split&) const = default;
};

// Spaces and tabs around the text are dropped. A bare address with two or more colons is taken
// whole as the host; ports are not range-checked.
Split split(QStringView raw);
QString host(QStringView raw);
std::optional<qint64> port(QStringView raw);

// True for hosts no public-internet peer can be: empty, loopback, unspecified, private, shared,
// link-local, unique-local, multicast and reserved ranges. Dotted numbers up to 65535 are judged
// by their first two values.
bool isNonRoutable(QStringView raw);

} // namespace NetEndpoint

} // namespace kestrov
