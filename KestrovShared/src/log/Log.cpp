#include "log/Log.h"

namespace kestrov {

Q_LOGGING_CATEGORY(logThreads, "kestrov.threads")
Q_LOGGING_CATEGORY(logStore, "kestrov.store")
Q_LOGGING_CATEGORY(logNotifications, "kestrov.notifications")
Q_LOGGING_CATEGORY(logPlatform, "kestrov.platform")

} // namespace kestrov
