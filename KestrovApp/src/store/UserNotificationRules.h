#pragma once

#include "json/JsonFields.h"
#include "model/LabEvent.h"

namespace kestrov {

class Preferences;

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

// The rules kept in the user's preferences under "kestrov.userNotificationRules" as JSON data.
namespace NotificationRulesSettings {

// The stored rules; the defaults when nothing is stored or what is stored does not read as a whole
// (a missing key gives the defaults, never a mixture).
UserNotificationRules load(const Preferences& preferences);

// Writes the rules at once. False when the preferences file could not be written; the file then keeps
// what it held before, and the rules last for this session only.
[[nodiscard]] bool save(Preferences& preferences, const UserNotificationRules& rules);

} // namespace NotificationRulesSettings

} // namespace kestrov
