#include "classify/PortClassifierClient.h"
#include "prober/HttpProbe.h"
#include "support/ChildProcess.h"
#include "support/LoopbackPageServer.h"
#include "triage/http/HttpExchange.h"

#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace kestrov {

namespace {

bool networkThreadRuns()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Qt names the thread "QNetworkAccessManager thread"; the system keeps 15 bytes of it.
        if (name.starts_with("QNetworkAccess"))
            return true;
    }
    return false;
}

// Runs among the process's exit handlers, after the application is gone: any thread Qt's network access
// still runs there may be inside OpenSSL while the handlers tear it down. A thread Qt has let go may
// still be on its way out for a moment; one left running never goes.
void reportNetworkThreadsLeft()
{
    for (int tries = 0; tries < 200 && networkThreadRuns(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (networkThreadRuns()) {
        std::fputs("a network thread outlived the application\n", stdout);
        std::fflush(stdout);
        ::_exit(4);
    }
}

} // namespace

// Each client that speaks HTTP has an HTTPS exchange in its handshake when the program ends: the plain
// server never answers the TLS greeting.
KESTROV_CHILD_ROLE(ExitDuringHandshakes)
{
    test::LoopbackPageServer server;
    const QString base = QStringLiteral("https://") + server.address();

    HttpRequest request;
    request.url = QUrl(base + u'/');
    request.timeoutSeconds = 30;
    request.bodyLimit = 1024;
    sendHttp(request);
    HttpProbe::get(QUrl(base + QStringLiteral("/health")), std::nullopt);
    PortClassifierClient(QUrl(base + QStringLiteral("/api/classify-ports"))).classify({DiscoveredService{}});

    if (!QTest::qWaitFor([&] { return server.connections() == 3; }, 10'000))
        return 3;
    std::atexit(reportNetworkThreadsLeft);
    return 0;
}

TEST(ExchangesAtExit, NoNetworkThreadOutlivesTheApplication)
{
    const test::ChildResult child = test::runChild("ExitDuringHandshakes", QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
}

} // namespace kestrov
