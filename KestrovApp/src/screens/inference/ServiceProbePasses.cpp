#include "screens/inference/ServiceProbePasses.h"

#include "concurrent/Chain.h"
#include "screens/inference/InferencePageFigures.h"

#include <QElapsedTimer>
#include <QFuture>

namespace kestrov {

struct ServiceProbePasses::Pass {
    qint64 number = 0;
    QList<ODServiceRow> rows;
    qsizetype waiting = 0;
};

ServiceProbePasses::ServiceProbePasses(std::shared_ptr<const ServiceProber> prober,
                                       QList<Service> services,
                                       QObject* parent)
    : QObject(parent)
    , m_prober(std::move(prober))
    , m_services(std::move(services))
{
}

void ServiceProbePasses::start()
{
    if (m_rows.isEmpty() && !m_services.isEmpty()) {
        m_rows = InferencePageFigures::unprobedRows(m_services);
        emit rowsChanged();
    }
    auto pass = std::make_shared<Pass>();
    pass->number = ++m_started;
    pass->rows = InferencePageFigures::unprobedRows(m_services);
    for (ODServiceRow& row : pass->rows)
        row.latencyMs = 0;
    pass->waiting = m_services.size();
    if (pass->waiting == 0) {
        finish(pass);
        return;
    }
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        // The time is taken where the answer lands, before the hop to this thread.
        chain(m_prober->probe(m_services[i], std::nullopt))
            .then([timer](const ServiceStatus& status) { return std::pair(status, timer.elapsed()); })
            .then(this, [this, pass, i](const std::pair<ServiceStatus, qint64>& answer) {
                pass->rows[i].status = answer.first;
                pass->rows[i].latencyMs = answer.second;
                if (--pass->waiting == 0)
                    finish(pass);
            });
    }
}

void ServiceProbePasses::finish(const std::shared_ptr<Pass>& pass)
{
    if (pass->number < m_published)
        return;
    m_published = pass->number;
    m_rows = pass->rows;
    emit rowsChanged();
}

} // namespace kestrov
