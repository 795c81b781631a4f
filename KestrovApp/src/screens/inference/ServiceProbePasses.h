#pragma once

#include "prober/ServiceProber.h"
#include "registry/Service.h"
#include "screens/inference/ODServiceRow.h"

#include <QList>
#include <QObject>

#include <memory>

namespace kestrov {

// The inference page's probe passes over its services: every service probed at once, each probe timed in whole
// milliseconds on the monotonic clock, and the rows published once, after the last answer. Passes are numbered;
// a pass that ends after a newer one has published is dropped, so rows never go back to older answers. The
// prober's own time-outs end every probe. Answers arriving after this object is gone are dropped.
class ServiceProbePasses : public QObject {
    Q_OBJECT

public:
    ServiceProbePasses(std::shared_ptr<const ServiceProber> prober, QList<Service> services, QObject* parent = nullptr);

    const QList<Service>& services() const { return m_services; }
    // Empty until the first pass starts; then one row per service, in service order.
    const QList<ODServiceRow>& rows() const { return m_rows; }
    qint64 startedPasses() const { return m_started; }
    qint64 publishedPass() const { return m_published; }

    // Starts a pass. The first fills the rows with unknown, unprobed ones at once.
    void start();

signals:
    void rowsChanged();

private:
    struct Pass;

    void finish(const std::shared_ptr<Pass>& pass);

    std::shared_ptr<const ServiceProber> m_prober;
    QList<Service> m_services;
    QList<ODServiceRow> m_rows;
    qint64 m_started = 0;
    qint64 m_published = 0;
};

} // namespace kestrov
