#pragma once

#include "json/JsonFields.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The inference model manager's state on one server, read leniently: an older or partial report
// still gives a value. Only a wrong-typed serverName, model, configuredModel or tierReason fails it.
// It has no identity of its own; the snapshot finds entries by serverName.
struct ModelManager {
    // One model profile on the machine; read strictly.
    struct Available {
        qint64 profile = 0;
        QString label{};
        QString model{};
        QString precision{};
        qint64 gpus = 0;
        bool downloaded = false;

        qint64 id() const { return profile; }

        bool operator==(const Available&) const = default;

        template <class F, class S>
        static void jsonFields(F& f, S& s)
        {
            f.required("profile", s.profile);
            f.required("label", s.label);
            f.required("model", s.model);
            f.required("precision", s.precision);
            f.required("gpus", s.gpus);
            f.required("downloaded", s.downloaded);
        }
        KESTROV_JSON_RECORD(Available)
    };

    QString serverName{};
    bool running = false;
    std::optional<QString> model{};
    std::optional<QString> configuredModel{};
    std::optional<qint64> tier{};
    std::optional<QString> tierReason{};
    std::optional<qint64> selectedProfile{};
    QList<Available> available{};

    bool operator==(const ModelManager&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.defaulted("serverName", s.serverName, QString());
        f.lenient("running", s.running, false);
        f.optional("model", s.model);
        f.optional("configuredModel", s.configuredModel);
        f.lenientOptional("tier", s.tier);
        f.optional("tierReason", s.tierReason);
        f.lenientOptional("selectedProfile", s.selectedProfile);
        f.tolerantList("available", s.available);
    }
    KESTROV_JSON_RECORD(ModelManager)
};

} // namespace kestrov
