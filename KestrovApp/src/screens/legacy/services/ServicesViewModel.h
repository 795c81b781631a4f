#pragma once

#include "commands/ServiceCommandRunner.h"
#include "labstatus/DiscoveredService.h"
#include "prober/ServiceProber.h"
#include "screens/legacy/services/ServiceRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTimer;

namespace kestrov {

// What the services panel shows, with the prober and command runner that would fill it. It only holds
// its values: each published one announces its changes, nothing here probes, runs or hides anything.
class ServicesViewModel : public QObject {
    Q_OBJECT

public:
    using Row = ServiceRow;
    using Toast = ServiceToast;

    // The prober and the runner come from the holder, so whoever builds the model decides what it may reach.
    ServicesViewModel(std::shared_ptr<const ServiceCommandRunner> runner,
                      std::shared_ptr<const ServiceProber> prober,
                      QObject* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);
    const QList<DiscoveredService>& unknownPorts() const { return m_unknownPorts; }
    void setUnknownPorts(const QList<DiscoveredService>& ports);
    const std::optional<Toast>& toast() const { return m_toast; }
    void setToast(const std::optional<Toast>& toast);
    bool isBusy() const { return m_isBusy; }
    void setBusy(bool busy);
    const QHash<QString, QStringList>& actionLogs() const { return m_actionLogs; }
    void setActionLogs(const QHash<QString, QStringList>& logs);
    const QSet<QString>& inFlight() const { return m_inFlight; }
    void setInFlight(const QSet<QString>& keys);

    const std::shared_ptr<const ServiceProber>& prober() const { return m_prober; }
    const std::shared_ptr<const ServiceCommandRunner>& runner() const { return m_runner; }
    // The single-shot timer that would hide the toast; a child of the model, so it goes with it.
    QTimer* toastDismissTimer() const { return m_toastDismissTimer; }

signals:
    void rowsChanged();
    void unknownPortsChanged();
    void toastChanged();
    void busyChanged();
    void actionLogsChanged();
    void inFlightChanged();

private:
    QList<Row> m_rows;
    QList<DiscoveredService> m_unknownPorts;
    std::optional<Toast> m_toast;
    bool m_isBusy = false;
    QHash<QString, QStringList> m_actionLogs;
    QSet<QString> m_inFlight;
    std::shared_ptr<const ServiceProber> m_prober;
    std::shared_ptr<const ServiceCommandRunner> m_runner;
    QTimer* m_toastDismissTimer;
};

} // namespace kestrov
