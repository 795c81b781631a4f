#include "store/LabDanthNotificationCategories.h"

namespace kestrov::LabDanthNotificationCategories {

QList<NotificationCategory> all()
{
    const NotificationAction open{openAction(), QStringLiteral("Open ORIV Danth")};
    const NotificationAction copySSH{copySSHAction(), QStringLiteral("Copy SSH")};
    const NotificationAction copyProcess{copyProcessAction(), QStringLiteral("Copy PID Check")};
    return {
        {training(), {open, copySSH, copyProcess}},
        {process(), {open, copyProcess, copySSH}},
        {general(), {open, copySSH}},
    };
}

} // namespace kestrov::LabDanthNotificationCategories
