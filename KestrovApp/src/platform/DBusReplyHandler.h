#pragma once

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QObject>

#include <utility>

namespace kestrov {

// Runs `handle` with the answered call on `context`'s thread once the call has answered (or failed); never when
// `context` is gone by then.
template <typename Handle>
void onDBusReply(const QDBusPendingCall& call, QObject* context, Handle handle)
{
    auto* watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [handle = std::move(handle)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         handle(*finished);
                     });
}

} // namespace kestrov
