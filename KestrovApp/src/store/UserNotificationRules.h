#pragma once

#include "json/JsonFields.h"
#include "model/LabEvent.h"

#include <QSettings>

namespace kestrov {

// The user's opt-ins for notifications about the servers' lab events, by event category.
struct UserNotificationRules {
    bool trainingStarts = true; // "training_activity"
    // "process_anomaly", "process", "zombie_process", and warnings of categories not named here
    bool resourcePressure = true;
    bool notebookAndSchedulers = true; // "notebook_activity", "scheduler_activity"
    bool collectionIssues = false; // "collection"

    // Whether an event of this category and severity may notify (compared exactly).
    bool allows(const LabEvent& event) const;

    bool operator==(const UserNotificationRules&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("trainingStarts", s.trainingStarts);
        f.required("resourcePressure", s.resourcePressure);
        f.required("notebookAndSchedulers", s.notebookAndSchedulers);
        f.required("collectionIssues", s.collectionIssues);
    }
    KESTROV_JSON_RECORD(UserNotificationRules)
};

// The rules kept in the user's settings under "kestrov.userNotificationRules" as JSON data.
namespace NotificationRulesSettings {

QString key();

// The stored rules; the defaults when nothing is stored or what is stored does not read as a whole
// (a missing key gives the defaults, never a mixture).
UserNotificationRules load(const QSettings& settings);

// Writes the rules at once. False when the settings file could not be written; what it held before
// is then left as it was.
[[nodiscard]] bool save(QSettings& settings, const UserNotificationRules& rules);

} // namespace NotificationRulesSettings

} // namespace kestrov
