#include "store/EventBus.h"

namespace kestrov {

EventBus::EventBus(QObject* parent)
    : QObject(parent)
{
}

void EventBus::subscribe(const QObject* receiver, Handler handler)
{
    m_subscribers.append({receiver, std::move(handler)});
}

void EventBus::publish(const LabDanthEvent& event)
{
    QMetaObject::invokeMethod(
        this,
        [subscribers = m_subscribers, event] {
            for (const Subscriber& subscriber : subscribers) {
                if (subscriber.receiver)
                    subscriber.handler(event);
            }
        },
        Qt::QueuedConnection);
}

} // namespace kestrov
