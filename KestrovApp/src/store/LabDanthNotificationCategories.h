#pragma once

#include "platform/NotificationCategory.h"

#include <QList>
#include <QString>

namespace kestrov {

// The notification categories lab events are posted in, and the actions each offers; the shell
// registers them with the desktop notifier and answers the actions.
namespace LabDanthNotificationCategories {

inline QString training()
{
    return QStringLiteral("kestrov.lab-danth.training");
}
inline QString process()
{
    return QStringLiteral("kestrov.lab-danth.process");
}
inline QString general()
{
    return QStringLiteral("kestrov.lab-danth.general");
}

// The action identifiers.
inline QString openAction()
{
    return QStringLiteral("kestrov.open");
}
inline QString copySSHAction()
{
    return QStringLiteral("kestrov.copy-ssh");
}
inline QString copyProcessAction()
{
    return QStringLiteral("kestrov.copy-process");
}

// The three categories with their actions in the order they are offered.
QList<NotificationCategory> all();

} // namespace LabDanthNotificationCategories

} // namespace kestrov
