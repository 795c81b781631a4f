#pragma once

#include "json/JsonFields.h"
#include "labstatus/DiscoveredService.h"
#include "model/ModelManager.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

enum class QuarnStatusError {
    notJSON, // the bytes are no JSON text
    invalid, // no object, or a key is missing, null or of the wrong type where that is not allowed
};

QString description(QuarnStatusError error);

// The lab server's status document (~/.cache/quarn-status.json of the SSH account there, kept up to
// date by a program on the server): its GPUs, the vLLM server, the services listening on it, its
// inference tier and load, its model profiles and the training jobs it sees. Keys are snake_case.
// Most keys are strict: missing, null or wrongly typed, they fail the whole document. Optional
// records may be missing or null but not wrongly typed. Inside "models" and "training" every value
// is tolerant: a bad one reads as its fallback, and a list with one bad element reads as empty.
struct QuarnStatus {
    struct GPU {
        qint64 idx = 0; // the GPU's index on the server
        QString name;
        qint64 utilPct = 0;
        qint64 memUsedMib = 0;
        qint64 memTotalMib = 0;
        qint64 tempC = 0;
        double powerW = 0;

        bool operator==(const GPU&) const = default;

        // Memory in use as a percentage of the GPU's memory; 0 for a GPU reporting no memory size,
        // above 100 for one reporting more in use than it has.
        double memPctUsed() const;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("idx", s.idx);
            f.required("name", s.name);
            f.required("util_pct", s.utilPct);
            f.required("mem_used_mib", s.memUsedMib);
            f.required("mem_total_mib", s.memTotalMib);
            f.required("temp_c", s.tempC);
            f.required("power_w", s.powerW);
        }
        KESTROV_JSON_RECORD(GPU)
    };

    struct VLLM {
        bool running = false;
        std::optional<QString> model;
        qint64 port = 0;
        std::optional<qint64> pid;
        std::optional<qint64> uptimeS;
        std::optional<QString> configuredModel;

        bool operator==(const VLLM&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("running", s.running);
            f.optional("model", s.model);
            f.required("port", s.port);
            f.optional("pid", s.pid);
            f.optional("uptime_s", s.uptimeS);
            f.optional("configured_model", s.configuredModel);
        }
        KESTROV_JSON_RECORD(VLLM)
    };

    struct InferenceRecent {
        qint64 requestsRunning = 0;
        qint64 requestsWaiting = 0;
        double tokensPerSec = 0;

        bool operator==(const InferenceRecent&) const = default;

        // Generating tokens or serving a request; waiting requests alone do not count.
        bool isWorking() const { return tokensPerSec > 0.0 || requestsRunning > 0; }

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("requests_running", s.requestsRunning);
            f.required("requests_waiting", s.requestsWaiting);
            f.required("tokens_per_sec", s.tokensPerSec);
        }
        KESTROV_JSON_RECORD(InferenceRecent)
    };

    struct Models {
        // The same profile record the agent's export carries; read strictly, its key is its profile.
        using Available = ModelManager::Available;

        std::optional<qint64> selectedProfile;
        QList<Available> available;

        bool operator==(const Models&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.lenientOptional("selected_profile", s.selectedProfile);
            f.lenient("available", s.available, {});
        }
        KESTROV_JSON_RECORD(Models)
    };

    struct Training {
        struct Job {
            std::optional<qint64> pid;
            std::optional<QString> cmdline;
            std::optional<QString> owner;
            std::optional<qint64> startedAt; // as the server writes it

            bool operator==(const Job&) const = default;

            // The pid, 0 without one: jobs without a pid share an identity.
            qint64 id() const { return pid.value_or(0); }

            template <class F, class S>
            static void jsonFields(F& f, S& s)
            {
                f.optional("pid", s.pid);
                f.optional("cmdline", s.cmdline);
                f.optional("owner", s.owner);
                f.optional("started_at", s.startedAt);
            }
            KESTROV_JSON_RECORD(Job)
        };

        std::optional<QString> source;
        bool available = false;
        bool running = false;
        QList<Job> jobs;

        bool operator==(const Training&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.lenientOptional("source", s.source);
            f.lenient("available", s.available, false);
            f.lenient("running", s.running, false);
            f.lenient("jobs", s.jobs, {});
        }
        KESTROV_JSON_RECORD(Training)
    };

    qint64 schemaVersion = 0; // kept, never compared
    QString host;
    qint64 ts = 0; // when the server wrote it, whole seconds since 1970 (UTC)
    qint64 agentUptimeS = 0;
    QList<GPU> gpus;
    VLLM vllm;
    QList<DiscoveredService> services;
    qint64 tier = 0;
    QString tierReason;
    std::optional<InferenceRecent> inferenceRecent;
    QList<QString> errors;
    std::optional<Models> models;
    std::optional<Training> training;

    bool operator==(const QuarnStatus&) const = default;

    // One document from its UTF-8 bytes; nothing partial on failure.
    static std::expected<QuarnStatus, QuarnStatusError> decode(const QByteArray& data);

    // More than 60 s old at `now`, by the server's clock against the caller's; a document from the
    // future is not stale.
    bool isStale(const QDateTime& now) const;

    // Training keeps the tier at a capped level (1 to 3) while no model profile is selected.
    bool isAutoCappedByTraining() const;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("schema_version", s.schemaVersion);
        f.required("host", s.host);
        f.required("ts", s.ts);
        f.required("gpus", s.gpus);
        f.required("vllm", s.vllm);
        f.required("services", s.services);
        f.required("tier", s.tier);
        f.required("errors", s.errors);
        f.optional("models", s.models);
        f.optional("training", s.training);
        f.required("agent_uptime_s", s.agentUptimeS);
        f.required("tier_reason", s.tierReason);
        f.optional("inference_recent", s.inferenceRecent);
    }
    KESTROV_JSON_RECORD(QuarnStatus)
};

} // namespace kestrov
