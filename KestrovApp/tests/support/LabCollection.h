#pragma once

#include "collector/RemoteTelemetryCollector.h"
#include "ssh/SSHCommandRunner.h"
#include "store/TelemetryStore.h"

#include <memory>

namespace kestrov::test {

// The program's collector over the test lab's SSH server, as a store part. The public-address lookup goes to a
// loopback port where nothing listens, so no test reaches the internet. Lives as long as the store using it.
struct LabCollection {
    explicit LabCollection(const KeychainPasswordStore& passwords)
        : collector(context(passwords))
    {
    }

    std::function<QFuture<AppSnapshot>(const QList<ServerConfig>&)> collect() const
    {
        return [collector = collector](const QList<ServerConfig>& servers) { return collector.collect(servers); };
    }

    PublicIPCache addresses;
    RetentionAppendMemory retention;
    RemoteTelemetryCollector collector;

private:
    CollectionContext context(const KeychainPasswordStore& passwords)
    {
        CollectionContext context{std::make_shared<SSHCommandRunner>(passwords), {}, passwords, &addresses};
        context.retentionMemory = &retention;
        context.sshAccess.publicAddressEndpoint = QStringLiteral("http://127.0.0.1:9/");
        return context;
    }
};

} // namespace kestrov::test
