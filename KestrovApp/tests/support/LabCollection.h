#pragma once

#include "collector/RemoteTelemetryCollector.h"
#include "concurrent/Chain.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"

#include <memory>

namespace kestrov::test {

// The program's collector over the test lab's SSH server, as a store part. The public-address lookup goes to a
// loopback port where nothing listens, so no test reaches the internet. The address cache and retention memory the
// collector points to belong to every pass as much as to this object: a pass the store started goes on after the
// store and the test are gone, and its last steps still lock them.
class LabCollection {
public:
    explicit LabCollection(const KeychainPasswordStore& passwords)
        : m_parts(std::make_shared<Parts>(passwords))
    {
    }

    std::function<QFuture<AppSnapshot>(const QList<ServerConfig>&)> collect() const
    {
        return [parts = m_parts](const QList<ServerConfig>& servers) {
            return chain(parts->collector.collect(servers))
                .then(QtFuture::Launch::Sync, [parts](const AppSnapshot& snapshot) { return snapshot; });
        };
    }

private:
    struct Parts {
        explicit Parts(const KeychainPasswordStore& passwords)
            : collector(context(passwords))
        {
        }

        CollectionContext context(const KeychainPasswordStore& passwords)
        {
            CollectionContext context{std::make_shared<SSHCommandRunner>(passwords), {}, passwords, &addresses};
            context.retentionMemory = &retention;
            context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
            return context;
        }

        PublicIPCache addresses;
        RetentionAppendMemory retention;
        RemoteTelemetryCollector collector;
    };

    std::shared_ptr<Parts> m_parts;
};

} // namespace kestrov::test
