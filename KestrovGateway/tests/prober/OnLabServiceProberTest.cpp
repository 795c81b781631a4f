// The SSH probe against the lab's server, whose stand-in `systemctl --user` answers for units that
// are files in the lab account's units folder.
#include "QtPrinting.h"
#include "support/StatusPrinting.h"

#include "TestFiles.h"
#include "launcher/RealProcessLauncher.h"
#include "prober/ServiceProber.h"
#include "support/LabGateway.h"

#include <QElapsedTimer>
#include <QUuid>

using namespace kestrov;
using State = ServiceStatus::State;

namespace {

class OnLabServiceProber : public kestrov::test::OnLabGatewayTest {
protected:
    void SetUp() override
    {
        OnLabGatewayTest::SetUp();
        unit = QStringLiteral("kestrov-probe-%1.service").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    void TearDown() override
    {
        if (!IsSkipped())
            shell(QStringLiteral("rm -f ") + unitsFolder + unit + QStringLiteral("*"));
        OnLabGatewayTest::TearDown();
    }

    // A fresh prober each time: the cache is tested elsewhere. A lab shared with other test runs can take
    // longer than the real 5 s to sign in, so only the time-out test keeps that limit.
    ServiceStatus probe(const QString& host, double timeout = 30.0)
    {
        ServiceProber prober(5.0, std::make_shared<RealProcessLauncher>(), {systemClock(), sshWrapper(), timeout});
        Service service;
        service.id = unit;
        service.kind = Service::Kind::sshSystemdUser(host, unit);
        return prober.probe(service, std::nullopt).result();
    }

    void setUnit(const QString& file, const QString& content)
    {
        shellOrFail(QStringLiteral("mkdir -p %1 && echo %2 >%1%3%4").arg(unitsFolder, content, unit, file));
    }

    const QString unitsFolder = QStringLiteral("~/.local/state/kestrov-lab-units/");
    QString unit;
};

TEST_F(OnLabServiceProber, AnActiveUnitIsUpAndAnInactiveOrFailedOneDown)
{
    setUnit({}, QStringLiteral("active"));
    EXPECT_EQ(probe(host()), (ServiceStatus{State::up, QStringLiteral("active"), std::nullopt}));
    setUnit({}, QStringLiteral("inactive"));
    EXPECT_EQ(probe(host()), (ServiceStatus{State::down, QStringLiteral("inactive"), std::nullopt}));
    setUnit({}, QStringLiteral("failed"));
    EXPECT_EQ(probe(host()), (ServiceStatus{State::down, QStringLiteral("failed"), std::nullopt}));
    EXPECT_EQ(shellOrFail(QStringLiteral("cat ") + unitsFolder + unit + QStringLiteral(".calls")),
              QStringLiteral("is-active %1\nis-active %1\nis-active %1\n").arg(unit));
}

TEST_F(OnLabServiceProber, AServerThatDoesNotAnswerInFiveSecondsIsUnknown)
{
    setUnit({}, QStringLiteral("active"));
    setUnit(QStringLiteral(".delay"), QStringLiteral("30"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(probe(host(), 5.0), (ServiceStatus{State::unknown, std::nullopt, QStringLiteral("Process timed out.")}));
    EXPECT_LT(timer.elapsed(), 9000) << "5 s, a second of grace and the end of the child's group";
}

TEST_F(OnLabServiceProber, AHostSSHCannotReachIsDownWithoutASummary)
{
    // The wrapper's config sends every name to the lab; a port nothing listens on stands for a
    // server that is off.
    const QString off = sshWrapper() + QStringLiteral("-off");
    ASSERT_TRUE(QFile::copy(sshWrapper(), off));
    const QByteArray script = test::readAll(off).replace("exec /usr/bin/ssh", "exec /usr/bin/ssh -p 1");
    ASSERT_TRUE(test::writeFile(off, script));
    ASSERT_TRUE(QFile::setPermissions(off, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ServiceProber prober(5.0, std::make_shared<RealProcessLauncher>(), {systemClock(), off});
    Service service;
    service.id = unit;
    service.kind = Service::Kind::sshSystemdUser(host(), unit);
    EXPECT_EQ(prober.probe(service, std::nullopt).result(), (ServiceStatus{State::down, std::nullopt, std::nullopt}));
}

} // namespace
