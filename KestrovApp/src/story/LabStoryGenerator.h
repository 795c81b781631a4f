#pragma once

#include "events/LabDanthEvent.h"
#include "model/AppSnapshot.h"
#include "story/LabStoryStore.h"
#include "time/Clock.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kestrov {

// Writes a lab story chapter each time a server reaches a data milestone: the server's runs, alerts and recorder
// state as one aggregate, a narrative from the local AI tool (or a fixed text), a chart of the server's compute
// over the recent history, appended to the lab story. On the main thread. Milestones run side by side: chapters go
// in as their answers come back, and one whose generator is gone by then is dropped.
class LabStoryGenerator : public QObject {
    Q_OBJECT

public:
    // The whole, unscoped snapshot and its history, oldest first, as the store holds them now.
    struct Capture {
        AppSnapshot snapshot;
        QList<AppSnapshot> history;
    };
    // The current capture; none once the store behind it is gone.
    using SnapshotProvider = std::function<std::optional<Capture>()>;
    // Asks the AI for a narrative; no answer gives the fixed text.
    using Ask = std::function<QFuture<std::optional<QString>>(const QString& prompt)>;

    // `store` outlives the generator. Without `ask`, the program's AI tool (AIInvoker).
    LabStoryGenerator(LabStoryStore& store,
                      SnapshotProvider snapshotProvider,
                      Ask ask = {},
                      Clock clock = systemClock(),
                      QObject* parent = nullptr);

    // Every lab event goes through here; only snapshot milestones start a chapter. Returns at once.
    void handle(const LabDanthEvent& event);

private:
    LabStoryStore& m_store;
    SnapshotProvider m_snapshotProvider;
    Ask m_ask;
    Clock m_clock;
};

} // namespace kestrov
