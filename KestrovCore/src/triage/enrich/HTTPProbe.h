#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The ports the two schemes of a web probe are tried on; tests point them at their own stand-ins.
struct HTTPProbePorts {
    quint16 https = 443;
    quint16 http = 80;
};

// What a web server on an address says about itself: the first answer of "https://<ip>/", else of
// "http://<ip>/".
struct HTTPProbe {
    std::optional<QString> title{};
    std::optional<QString> server{};
    std::optional<int> status{};
    bool isHTTPS = false;

    bool operator==(const HTTPProbe&) const = default;

    using Ports = HTTPProbePorts;

    static constexpr qsizetype pageBytes = 40000;

    // GETs "/" with "User-Agent: ORIV-Danth/1.0" and a 3 s time-out over HTTPS, then, when that gives
    // no HTTP answer (refused, timed out, certificate refused), over plain HTTP. Any HTTP answer ends
    // the probe, a redirect included: it is not followed. Only the first 40 000 bytes of the page are
    // read. Both attempts failing gives the empty probe. The future always finishes with a value.
    static QFuture<HTTPProbe> run(const QString& ip, Ports ports = {});

    // The text of the first <title>…</title> (tag names in any case), line breaks made spaces, trimmed,
    // at most 120 characters; none when there is no such element or it holds only white space.
    // Entities and markup inside it stay as written.
    static std::optional<QString> extractTitle(QStringView page);

    // The page's first bytes as UTF-8 text. When `cut` (the bytes end where reading stopped), a
    // character cut in half at the end is dropped; any other invalid byte gives none.
    static std::optional<QString> pageText(const QByteArray& bytes, bool cut);
};

} // namespace kestrov
