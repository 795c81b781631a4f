#pragma once

#include <QStringList>
#include <QWidget>

namespace kestrov {

// The lines an action of a service printed, under the service's card: "live logs" while it runs, "last action"
// after. Shows the newest eight, each on one selectable line cut in the middle.
class ServiceLogStrip : public QWidget {
    Q_OBJECT

public:
    ServiceLogStrip(const QStringList& lines, bool isLive, QWidget* parent = nullptr);
};

} // namespace kestrov
