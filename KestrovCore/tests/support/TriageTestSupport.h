#pragma once

#include "concurrent/WaitForResult.h"
#include "network/IPGeoEnricher.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPort.h"
#include "time/Clock.h"
#include "triage/address/AddressPolicy.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <atomic>
#include <memory>

namespace kestrov::test {

// A clock the test sets; the triage clients read it on their own thread.
class SettableClock {
public:
    explicit SettableClock(const QDateTime& start = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC))
        : m_msecs(std::make_shared<std::atomic<qint64>>(start.toMSecsSinceEpoch()))
    {
    }

    void set(const QDateTime& now) { m_msecs->store(now.toMSecsSinceEpoch()); }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(m_msecs->load(), Qt::UTC); }
    Clock clock() const
    {
        return [msecs = m_msecs] { return QDateTime::fromMSecsSinceEpoch(msecs->load(), Qt::UTC); };
    }

private:
    std::shared_ptr<std::atomic<qint64>> m_msecs;
};

// The policy of tests whose stand-ins listen on this machine: 127.0.0.1 only.
inline AddressPolicy loopbackPolicy()
{
    return [](QStringView address) { return address == u"127.0.0.1"; };
}

// A strict dotted quad outside the private, loopback and link-local blocks, documentation blocks included: tests
// that answer for addresses such as 203.0.113.9 with fakes or stand-ins on this machine, so that nothing leaves it.
// The shipped policy never lets those blocks out.
inline AddressPolicy documentationAddressPolicy()
{
    return [](QStringView address) {
        return TriageAddress::strictIPv4(address).has_value() && IPGeoEnricher::isPublicIPv4(address);
    };
}

// Makes every TLS client of the process trust the stand-ins' self-signed certificate while it lives.
class TrustStandInCertificate {
public:
    TrustStandInCertificate()
        : m_previous(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_previous;
        trusting.addCaCertificates(QSslCertificate::fromData(certificatePEM()));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustStandInCertificate() { QSslConfiguration::setDefaultConfiguration(m_previous); }
    TrustStandInCertificate(const TrustStandInCertificate&) = delete;
    TrustStandInCertificate& operator=(const TrustStandInCertificate&) = delete;

private:
    static QByteArray certificatePEM() { return LoopbackHttpServer::certificatePEM(); }
    QSslConfiguration m_previous;
};

inline QByteArray jsonBytes(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace kestrov::test
