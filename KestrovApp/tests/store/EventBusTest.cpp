// The lab-event bus: subscribers in subscription order, one later delivery per publish.
#include "QtPrinting.h"

#include "store/EventBus.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

LabDanthEvent eventTitled(const QString& title)
{
    LabDanthEvent event;
    event.id = QUuid::createUuid();
    event.title = title;
    return event;
}

// Delivers everything already queued.
void deliverQueued()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(EventBus, DeliversLaterToEverySubscriberInSubscriptionOrder)
{
    EventBus bus;
    QStringList calls;
    for (const QString& name : {u"notifier"_s, u"mailer"_s, u"story"_s})
        bus.subscribe(&bus, [&calls, name](const LabDanthEvent& e) { calls << name + u':' + e.title; });

    bus.publish(eventTitled(u"A"_s));
    bus.publish(eventTitled(u"B"_s));
    EXPECT_TRUE(calls.isEmpty()) << "publish returns before any subscriber runs";

    deliverQueued();
    EXPECT_EQ(
        calls,
        (QStringList{u"notifier:A"_s, u"mailer:A"_s, u"story:A"_s, u"notifier:B"_s, u"mailer:B"_s, u"story:B"_s}));
}

TEST(EventBus, OnePublishIsOneDeliveryAndLaterWorkComesAfterIt)
{
    EventBus bus;
    QStringList calls;
    // A subscriber that publishes again: the new event waits for a delivery of its own.
    bus.subscribe(&bus, [&](const LabDanthEvent& e) {
        calls << u"first:"_s + e.title;
        if (e.title == u"A")
            bus.publish(eventTitled(u"A2"_s));
    });
    bus.subscribe(&bus, [&](const LabDanthEvent& e) { calls << u"second:"_s + e.title; });

    bus.publish(eventTitled(u"A"_s));
    QMetaObject::invokeMethod(
        &bus, [&] { calls << u"other work"_s; }, Qt::QueuedConnection);
    deliverQueued();
    deliverQueued();
    EXPECT_EQ(calls, (QStringList{u"first:A"_s, u"second:A"_s, u"other work"_s, u"first:A2"_s, u"second:A2"_s}));
}

TEST(EventBus, ALaterSubscriberDoesNotSeeEarlierEvents)
{
    EventBus bus;
    QStringList calls;
    bus.subscribe(&bus, [&](const LabDanthEvent& e) { calls << u"early:"_s + e.title; });
    bus.publish(eventTitled(u"A"_s));
    bus.subscribe(&bus, [&](const LabDanthEvent& e) { calls << u"late:"_s + e.title; });
    bus.publish(eventTitled(u"B"_s));
    deliverQueued();
    EXPECT_EQ(calls, (QStringList{u"early:A"_s, u"early:B"_s, u"late:B"_s}));
}

TEST(EventBus, SkipsTheHandlerOfADestroyedReceiver)
{
    EventBus bus;
    QStringList calls;
    auto store = std::make_unique<QObject>();
    bus.subscribe(store.get(), [&](const LabDanthEvent& e) { calls << u"store:"_s + e.title; });
    bus.subscribe(&bus, [&](const LabDanthEvent& e) { calls << u"other:"_s + e.title; });
    bus.publish(eventTitled(u"A"_s));
    store.reset();
    deliverQueued();
    EXPECT_EQ(calls, (QStringList{u"other:A"_s}));
}

TEST(EventBus, DeliversOnTheBusThreadWhateverThreadPublished)
{
    EventBus bus;
    QThread* deliveredOn = nullptr;
    bus.subscribe(&bus, [&](const LabDanthEvent&) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { bus.publish(eventTitled(u"A"_s)); }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 5000));
    EXPECT_EQ(deliveredOn, bus.thread());
}
