#pragma once

#include "json/JsonFields.h"
#include "triage/broker/GardlowError.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// The client of Gardlow, the key-broker daemon on this machine: it asks for the best key of a
// provider and adopts it. The daemon is found through its run file "~/.gardlow/run.json" ({"port",
// "token"}), read afresh on every call, and spoken to with one JSON POST to
// http://127.0.0.1:<port>/v1/rpc per request, carrying the token as a bearer credential.
//
// The run file is used only when it is a regular file owned by this user that group and others
// cannot write, with a port from 1 to 65535: another user's file could otherwise send the token
// (and the adopted key) wherever it likes.
class GardlowClient {
public:
    // One candidate key with its score.
    struct ScoredKey {
        QString keyID{};
        QString provider{};
        QString label{};
        QString source{};
        QString health{};
        double score = 0;
        QList<QString> reasons{};
        bool skipped = false;
        std::optional<QString> skipReason{};

        bool operator==(const ScoredKey&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("key_id", s.keyID);
            f.required("provider", s.provider);
            f.required("label", s.label);
            f.required("source", s.source);
            f.required("health", s.health);
            f.required("score", s.score);
            f.required("reasons", s.reasons);
            f.required("skipped", s.skipped);
            f.optional("skip_reason", s.skipReason);
        }
        KESTROV_JSON_RECORD(ScoredKey)
    };

    // The daemon's recommendation for one provider.
    struct RecommendResult {
        QString provider{};
        std::optional<ScoredKey> top{};
        QList<ScoredKey> alts{};
        QList<ScoredKey> skipped{};

        bool operator==(const RecommendResult&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("provider", s.provider);
            f.optional("top", s.top);
            f.required("alts", s.alts);
            f.required("skipped", s.skipped);
        }
        KESTROV_JSON_RECORD(RecommendResult)
    };

    // The outcome of adopting a key. `plaintext` is the key itself: never log it or show it in
    // debug output.
    struct AdoptResult {
        QString plaintext{};
        QString source{};
        QString keyID{};
        bool imported = false;
        bool warned = false;
        std::optional<QString> warnReason{};

        bool operator==(const AdoptResult&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("plaintext", s.plaintext);
            f.required("source", s.source);
            f.required("key_id", s.keyID);
            f.lenient("imported", s.imported, false);
            f.lenient("warned", s.warned, false);
            f.lenientOptional("warn_reason", s.warnReason);
        }
        KESTROV_JSON_RECORD(AdoptResult)
    };

    template <class Result>
    using Answer = std::expected<Result, GardlowFailure>;

    // The process-wide instance, made on first use and never destroyed. The client keeps no state.
    static GardlowClient& shared();

    // "~/.gardlow/run.json" under the current home folder.
    static QString runFilePath();

    // Whether a usable run file is there; the daemon itself is not contacted.
    bool available() const;

    // Sends "RecommendKey" with [provider].
    QFuture<Answer<RecommendResult>> recommend(const QString& provider) const;

    // Sends "AdoptRecommendation" with [provider, keyID].
    QFuture<Answer<AdoptResult>> adopt(const QString& provider, const QString& keyID) const;

private:
    // Without a usable run file: notRunning, and nothing is sent. A transport failure is passed
    // through; a status other than 200 is http; a 200 that does not decode is decode; an answer
    // that is not ok, or has no result, is rpc with the daemon's error or "unknown error".
    template <class Result>
    QFuture<Answer<Result>> call(const QString& method, const QList<QString>& args) const;
};

} // namespace kestrov
