#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The IPv4 rules that screens and triage input apply to one address token. Stateless; any thread
// may call them.
class IPGeoEnricher {
public:
    // The address of one endpoint token: the part before its first colon (or the whole token) when
    // that is four dotted numbers from 0 to 255. Empty pieces between dots are passed over, so the
    // text comes back as written. A bracketed (IPv6) token gives none. Nothing is trimmed.
    static std::optional<QString> extractIPv4(QStringView token);

    // True for a dotted IPv4 address outside the private and special ranges. Pieces that are not
    // numbers are passed over, so "a.1.2.3.4" counts as 1.2.3.4.
    static bool isPublicIPv4(QStringView address);
};

} // namespace kestrov
