#pragma once

#include "shell/popover/MenuPopoverModel.h"
#include "store/StoreField.h"
#include "time/Clock.h"

#include <QObject>

namespace kestrov {

class TelemetryStore;

// Keeps the popover's model in step with the store, but only while the popover is shown: a hidden popover
// derives nothing, and showing it derives the model once from whatever the store holds then.
class MenuPopoverFeed : public QObject {
    Q_OBJECT

public:
    MenuPopoverFeed(const TelemetryStore& store, Clock clock = systemClock(), QObject* parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // The model of the last derivation; empty until the popover is first shown.
    const MenuPopoverModel& model() const { return m_model; }

signals:
    void modelChanged();

private:
    void storeChanged(StoreField field);
    void derive();

    const TelemetryStore& m_store;
    Clock m_clock;
    bool m_shown = false;
    MenuPopoverModel m_model;
};

} // namespace kestrov
