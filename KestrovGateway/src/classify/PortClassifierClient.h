#pragma once

#include "json/JsonFields.h"
#include "labstatus/DiscoveredService.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <expected>
#include <optional>

namespace kestrov {

// How long one classification may take: `silence` without a byte arriving, `whole` in all.
struct PortClassifierLimits {
    std::chrono::milliseconds silence{25000};
    std::chrono::milliseconds whole{35000};
};

// Asks the local sondrel service what listening ports of the lab server are: one POST of all of them
// to its classification endpoint, answered with a kind, label, confidence and reasoning per port.
// Requests carry no cookies, cache entries or stored credentials, follow no redirect, and go to
// loopback without a proxy. Only http and https endpoints are contacted. Every call is independent;
// the calls run on one thread with its own event loop shared by every client, and always answer.
class PortClassifierClient {
public:
    struct Classification {
        qint64 port = 0;
        QString kind;
        QString label;
        QString confidence; // a word such as "high", in whatever case the service wrote it
        QString reasoning;

        bool operator==(const Classification&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("port", s.port);
            f.required("kind", s.kind);
            f.required("label", s.label);
            f.required("confidence", s.confidence);
            f.required("reasoning", s.reasoning);
        }
        KESTROV_JSON_RECORD(Classification)
    };

    // The service's answer.
    struct Response {
        QList<Classification> classifications;
        std::optional<QString> backend; // carried, not used
        std::optional<QString> error;
        std::optional<QString> raw_preview;

        bool operator==(const Response&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("classifications", s.classifications);
            f.optional("backend", s.backend);
            f.optional("error", s.error);
            f.optional("raw_preview", s.raw_preview);
        }
        KESTROV_JSON_RECORD(Response)
    };

    // Why a call gave no classifications.
    struct ClassifyError {
        enum class Kind {
            sondrelUnreachable, // no HTTP answer (refused, silent, not an http address); nothing else known
            httpError, // a status outside 200-299; `body` is the whole answer
            decodeFailed, // a 2xx answer that is not a classification list; `detail` says why
            aiOutputUnparseable, // the service could not read its AI's output: no list and `message`
        };

        Kind kind = Kind::sondrelUnreachable;
        QUrl endpoint;
        int status = 0;
        QString body;
        QString detail;
        QString message;
        QString rawPreview; // travels with the error, never shown

        bool operator==(const ClassifyError&) const = default;
    };

    using Classifications = QMap<qint64, Classification>;
    using Outcome = std::expected<Classifications, ClassifyError>;

    using Limits = PortClassifierLimits;

    // Characters kept of each text an answer carries (a classification's kind, label, confidence and
    // reasoning, the error and its preview): a short reasoning is all a real answer holds, and the rest of a
    // long one would only be carried about to be shown.
    static constexpr qsizetype textLimit = 4000;

    // The endpoint is `endpoint` when given, else "SONDREL_URL" (trimmed) followed by
    // "/api/classify-ports" when that parses as an address, else sondrel's loopback default.
    explicit PortClassifierClient(const std::optional<QUrl>& endpoint = std::nullopt, Limits limits = {});

    QUrl endpoint() const { return m_endpoint; }

    // Sends all of `ports` in one request; the map holds one classification per port, a later entry
    // for the same port winning.
    QFuture<Outcome> classify(const QList<DiscoveredService>& ports) const;

    // The endpoint rules above, reading the process environment.
    static QUrl resolveEndpoint(const std::optional<QUrl>& endpoint);
    // {"ports": [...]}, compact: "port" always, "proc" when not empty, "command", "user" and "probe"
    // when present; nothing else of a port (no pid, no kind) and never a null.
    static QByteArray requestBody(const QList<DiscoveredService>& ports);
    // The answer of a 2xx status read as the service's answer; each text cut to textLimit characters.
    static Outcome readAnswer(const QByteArray& body);

private:
    QUrl m_endpoint;
    Limits m_limits;
};

// "sondrel not reachable at <url> — is the LaunchAgent running?", "HTTP <code>: <first 200
// characters of the body>", "decode failed: <why>" or "Couldn't classify ports — <message>. Try
// Identify again in a moment."
QString description(const PortClassifierClient::ClassifyError& error);

} // namespace kestrov
