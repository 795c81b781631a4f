#pragma once

#include "events/LabDanthEvent.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace kestrov {

// Carries the application's own lab events from the detectors to their subscribers (the notifier,
// the mailer and the lab story, in that order). Every publish is delivered later, in one queued call
// on the bus's thread (the main thread) that runs the subscribers one after the other in subscription
// order, so a detector never runs a subscriber inside its own update.
class EventBus : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const LabDanthEvent&)>;

    explicit EventBus(QObject* parent = nullptr);

    // Appends a subscriber; there is no way to remove one. The handler is skipped once `receiver`
    // is destroyed, so it may use the receiver without checking. Subscribe on the bus's thread,
    // before anything publishes.
    void subscribe(const QObject* receiver, Handler handler);

    // Returns at once; the subscribers run later on the bus's thread, even when another thread
    // publishes. Subscribers added after this call do not see this event.
    void publish(const LabDanthEvent& event);

private:
    struct Subscriber {
        QPointer<const QObject> receiver;
        Handler handler;
    };

    QList<Subscriber> m_subscribers;
};

} // namespace kestrov
