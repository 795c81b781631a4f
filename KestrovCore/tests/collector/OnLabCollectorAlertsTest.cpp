// A collection pass over the lab's sshd and the machine's real process table with real zombies: a
// parent of the test's own forks five children that exit and never reaps them.
#include "support/LabShell.h"

#include "collector/RemoteTelemetryCollector.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

constexpr int zombieCount = 5; // the count at which the zombie alert turns critical

class OnLabCollectorAlerts : public kestrov::test::LabShellTest {
protected:
    void TearDown() override
    {
        // The zombies go with their parent: init adopts and reaps them.
        if (m_parent > 0)
            shell(u"kill %1 2>/dev/null; true"_s.arg(m_parent));
        LabShellTest::TearDown();
    }

    // Starts the parent and waits until all its children show as zombies; gives their pids.
    QSet<qint64> startZombies()
    {
        const CommandOutput pid = shell(u"nohup python3 -c 'import os, time\n"
                                        "for _ in range(%1):\n"
                                        "    if os.fork() == 0:\n"
                                        "        os._exit(0)\n"
                                        "time.sleep(600)' >/dev/null 2>&1 </dev/null & echo $!"_s.arg(zombieCount));
        EXPECT_TRUE(pid) << description(pid.error()).toStdString();
        if (!pid)
            return {};
        m_parent = pid->trimmed().toLongLong();
        QSet<qint64> zombies;
        const bool ready = eventually([&] {
            const CommandOutput listed = shell(u"ps -o pid=,stat= --ppid %1 || true"_s.arg(m_parent));
            zombies.clear();
            for (const QString& line : listed.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList fields = line.simplified().split(u' ');
                if (fields.size() == 2 && fields[1].contains(u'Z'))
                    zombies << fields[0].toLongLong();
            }
            return zombies.size() == zombieCount;
        });
        EXPECT_TRUE(ready) << zombies.size() << " zombies of parent " << m_parent;
        return zombies;
    }

    AppSnapshot collect(const ServerConfig& server) const
    {
        const CollectionContext context{m_runner, {}, m_passwords, &m_cache};
        return waitForResult(RemoteTelemetryCollector(context).collect({server}));
    }

    KeychainPasswordStore m_passwords{std::make_shared<InMemorySecretStore>()};
    mutable PublicIPCache m_cache;
    qint64 m_parent = 0;
};

std::optional<KestrovAlert> zombieAlert(const AppSnapshot& snapshot)
{
    std::optional<KestrovAlert> found;
    for (const KestrovAlert& alert : snapshot.alerts) {
        if (alert.title == u"Zombie processes detected") {
            EXPECT_FALSE(found) << "one zombie alert per server and pass";
            found = alert;
        }
    }
    return found;
}

std::optional<LabEvent> eventWithID(const AppSnapshot& snapshot, const QString& id)
{
    for (const LabEvent& event : snapshot.labEvents) {
        if (event.id == id)
            return event;
    }
    return std::nullopt;
}

// The process events of the given pids, by pid.
QMap<qint64, LabEvent> processEvents(const AppSnapshot& snapshot, const QSet<qint64>& pids)
{
    QMap<qint64, LabEvent> events;
    for (const LabEvent& event : snapshot.labEvents) {
        if (event.processPID && pids.contains(*event.processPID))
            events.insert(*event.processPID, event);
    }
    return events;
}

// The list part of the zombie alert's message: "<owner> pid <pid> <executable>" entries.
QStringList listedZombies(const KestrovAlert& alert)
{
    const QString list = alert.message.section(u": "_s, 1).section(u". Check the parent"_s, 0, 0);
    return list.split(u", "_s);
}

TEST_F(OnLabCollectorAlerts, RealZombiesRaiseTheCriticalAlertItsEventAndOneEventEachWithStableIds)
{
    const QSet<qint64> ours = startZombies();
    ASSERT_EQ(ours.size(), zombieCount);
    ServerConfig server = m_server;
    server.processLimit = 5000; // idle zombies sort last in the CPU-ordered table

    const AppSnapshot first = collect(server);
    const AppSnapshot second = collect(server);

    for (const AppSnapshot* snapshot : {&first, &second}) {
        ASSERT_EQ(snapshot->servers.size(), 1);
        ASSERT_EQ(snapshot->servers[0].state, ServerConnectionState::connected);

        // What the real ps reported of the zombies: ours, and any another test left at that moment.
        QStringList zombieRows;
        QSet<qint64> seen;
        for (const ProcessStat& process : snapshot->processes) {
            if (!process.state.contains(u'Z'))
                continue;
            zombieRows << process.owner + u" pid "_s + QString::number(process.pid) + u' ' + process.executable;
            seen << process.pid;
            if (ours.contains(process.pid)) {
                EXPECT_EQ(process.parentPID, m_parent);
                EXPECT_EQ(process.owner, m_server.user);
                EXPECT_EQ(process.executable, u"python3");
            }
        }
        ASSERT_TRUE(seen.contains(ours)) << zombieRows.join(u"; "_s).toStdString();

        const std::optional<KestrovAlert> alert = zombieAlert(*snapshot);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->severity, AlertSeverity::critical);
        EXPECT_EQ(alert->serverName, u"kestrov-lab"_s);
        EXPECT_EQ(alert->runName, std::nullopt);
        EXPECT_EQ(alert->timestamp, snapshot->servers[0].lastSeen);
        const QString prefix = QString::number(zombieRows.size()) + u" zombie processes visible on kestrov-lab: "_s;
        EXPECT_TRUE(alert->message.startsWith(prefix)) << alert->message.toStdString();
        EXPECT_TRUE(alert->message.endsWith(u". Check the parent process or service supervisor."_s));
        const QStringList listed = listedZombies(*alert);
        EXPECT_EQ(listed.size(), zombieCount) << "the first five are listed";
        for (const QString& entry : listed)
            EXPECT_TRUE(zombieRows.contains(entry)) << entry.toStdString();
        if (zombieRows.size() == zombieCount) {
            EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(zombieRows.begin(), zombieRows.end()));
        }

        const std::optional<LabEvent> event
            = eventWithID(*snapshot, u"lab-event:"_s + alert->id.toString(QUuid::WithoutBraces));
        ASSERT_TRUE(event) << "the alert's own event";
        EXPECT_EQ(event->category, u"process");
        EXPECT_EQ(event->severity, AlertSeverity::critical);
        EXPECT_EQ(event->title, alert->title);
        EXPECT_EQ(event->message, alert->message);
        EXPECT_EQ(event->serverName, u"kestrov-lab");
        EXPECT_EQ(event->processPID, std::nullopt);

        const QMap<qint64, LabEvent> own = processEvents(*snapshot, ours);
        ASSERT_EQ(own.size(), zombieCount);
        for (const LabEvent& zombie : own) {
            EXPECT_EQ(zombie.title, u"Zombie process detected");
            EXPECT_EQ(zombie.message,
                      m_server.user + u" has zombie process pid "_s + QString::number(*zombie.processPID)
                          + u" (python3) on kestrov-lab."_s);
            EXPECT_EQ(zombie.severity, AlertSeverity::warning) << "a zombie uses no CPU";
            EXPECT_EQ(zombie.category, u"process");
            EXPECT_EQ(zombie.username, m_server.user);
            ASSERT_TRUE(zombie.command);
            EXPECT_TRUE(zombie.command->contains(u"<defunct>"_s)) << zombie.command->toStdString();
        }
    }

    // The same zombies keep their event ids; the alert keeps its id while it lists the same ones.
    const QMap<qint64, LabEvent> before = processEvents(first, ours);
    const QMap<qint64, LabEvent> after = processEvents(second, ours);
    for (const qint64 pid : ours)
        EXPECT_EQ(after.value(pid).id, before.value(pid).id) << pid;
    const KestrovAlert firstAlert = zombieAlert(first).value();
    const KestrovAlert secondAlert = zombieAlert(second).value();
    EXPECT_EQ(secondAlert.id == firstAlert.id, listedZombies(secondAlert) == listedZombies(firstAlert))
        << firstAlert.message.toStdString() << "\n"
        << secondAlert.message.toStdString();
}

} // namespace
