#include "screens/legacy/services/ServicesViewModel.h"

#include <QTimer>

namespace kestrov {

namespace {

// Stores `value` and announces it, unless it is what the field already holds.
template <class T, class Signal>
void publish(ServicesViewModel* model, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(model->*changed)();
}

} // namespace

ServicesViewModel::ServicesViewModel(std::shared_ptr<const ServiceCommandRunner> runner,
                                     std::shared_ptr<const ServiceProber> prober,
                                     QObject* parent)
    : QObject(parent)
    , m_prober(std::move(prober))
    , m_runner(std::move(runner))
    , m_toastDismissTimer(new QTimer(this))
{
    m_toastDismissTimer->setSingleShot(true);
}

void ServicesViewModel::setRows(const QList<Row>& rows)
{
    publish(this, m_rows, rows, &ServicesViewModel::rowsChanged);
}

void ServicesViewModel::setUnknownPorts(const QList<DiscoveredService>& ports)
{
    publish(this, m_unknownPorts, ports, &ServicesViewModel::unknownPortsChanged);
}

void ServicesViewModel::setToast(const std::optional<Toast>& toast)
{
    publish(this, m_toast, toast, &ServicesViewModel::toastChanged);
}

void ServicesViewModel::setBusy(bool busy)
{
    publish(this, m_isBusy, busy, &ServicesViewModel::busyChanged);
}

void ServicesViewModel::setActionLogs(const QHash<QString, QStringList>& logs)
{
    publish(this, m_actionLogs, logs, &ServicesViewModel::actionLogsChanged);
}

void ServicesViewModel::setInFlight(const QSet<QString>& keys)
{
    publish(this, m_inFlight, keys, &ServicesViewModel::inFlightChanged);
}

} // namespace kestrov
