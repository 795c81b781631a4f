#pragma once

#include "shell/ShellWorld.h"
#include "support/LabCollection.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kestrov::test {

// The application over the test lab's servers.json, its store collecting through the real collector over SSH.
struct LabShellWorld : ShellWorld {
    explicit LabShellWorld(const QString& serversJson)
        : passwords(std::make_shared<InMemorySecretStore>())
        , collection(passwords)
    {
        EXPECT_TRUE(QFile::copy(serversJson, serversPath()));
        TelemetryStoreParts labParts = parts();
        labParts.collect = collection.collect();
        labParts.passwords = passwords;
        labParts.monotonic = steadyClock();
        application = std::make_unique<KestrovApp>(preferences, notifier, std::move(labParts));
    }

    const KeychainPasswordStore passwords;
    const LabCollection collection;
};

} // namespace kestrov::test
