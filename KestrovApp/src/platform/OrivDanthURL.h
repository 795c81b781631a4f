#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// An address of the program's own "orivdanth" scheme, as a desktop hands it over. Any such address brings the
// main window to the front; a run address (orivdanth://run/<run UUID>) also selects that run.
struct OrivDanthURL {
    std::optional<QUuid> runID{};

    bool operator==(const OrivDanthURL&) const = default;

    static QString scheme() { return QStringLiteral("orivdanth"); }

    // The address, or none for text that is not a well-formed address of this scheme. The scheme and the host
    // compare in any case; the run's UUID must be the plain 36-character form, as the program writes it. The
    // text comes from any local program, so anything unexpected selects nothing.
    static std::optional<OrivDanthURL> parse(const QString& text);
};

} // namespace kestrov
