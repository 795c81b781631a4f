#include "store/RunPassports.h"

#include "store/RunOwnership.h"
#include "text/CodePointOrder.h"
#include "text/TextRules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace kestrov::RunPassports {

namespace {

QString key(QStringView name)
{
    return TextRules::trimmed(name).toString().toLower();
}

// The passports by id, in the order they were first put in.
class Table {
public:
    explicit Table(const QList<UserRunPassportRecord>& passports)
    {
        for (const UserRunPassportRecord& passport : passports)
            put(passport);
    }

    UserRunPassportRecord* find(const QString& id)
    {
        const auto at = m_index.constFind(id);
        return at == m_index.cend() ? nullptr : &m_records[*at];
    }

    void put(const UserRunPassportRecord& passport)
    {
        if (UserRunPassportRecord* existing = find(passport.id)) {
            *existing = passport;
            return;
        }
        m_index.insert(passport.id, m_records.size());
        m_records.append(passport);
    }

    QList<UserRunPassportRecord>& records() { return m_records; }

private:
    QList<UserRunPassportRecord> m_records;
    QHash<QString, qsizetype> m_index;
};

// What the snapshot holds of the user.
struct Mine {
    QString name; // trimmed, case kept
    QString key; // lower-cased
    QList<ProcessStat> candidates;
    QList<LabEvent> events;
    QHash<QString, const TrainingRun*> runByServer; // the first run the user owns on each server
    QSet<QString> reportingServers; // servers in the snapshot that are not offline
};

bool isCandidate(const ProcessStat& process)
{
    switch (process.kind) {
    case ProcessKind::training:
    case ProcessKind::gpu:
    case ProcessKind::scheduler:
    case ProcessKind::notebook:
        return true;
    case ProcessKind::system:
    case ProcessKind::other:
        break;
    }
    return process.gpuMemoryMB && *process.gpuMemoryMB > 0;
}

Mine mine(const AppSnapshot& snapshot, const QString& name)
{
    Mine found{name, name.toLower(), {}, {}, {}, {}};
    for (const ProcessStat& process : snapshot.processes) {
        if (key(process.owner) == found.key && isCandidate(process))
            found.candidates.append(process);
    }
    for (const LabEvent& event : snapshot.labEvents) {
        if (event.username && key(*event.username) == found.key)
            found.events.append(event);
    }
    for (const TrainingRun& run : snapshot.runs) {
        if (!found.runByServer.contains(run.serverName) && RunOwnership::isOwnedBy(run, found.name))
            found.runByServer.insert(run.serverName, &run);
    }
    for (const ServerSummary& server : snapshot.servers) {
        if (server.state != ServerConnectionState::offline)
            found.reportingServers.insert(server.name);
    }
    return found;
}

UserRunPassportRecord
openProcessPassport(const QString& id, const Mine& me, const ProcessStat& p, const TrainingRun* run)
{
    UserRunPassportRecord passport;
    passport.id = id;
    passport.username = me.name;
    passport.serverName = p.serverName;
    passport.runName = run ? run->name : p.executable;
    passport.command = p.command;
    passport.firstSeenAt = p.capturedAt;
    passport.lastSeenAt = p.capturedAt;
    if (run) {
        passport.currentLoss = run->currentLoss;
        passport.throughput = run->throughput;
        passport.flopsTFLOPs = run->flopsTFLOPs;
        passport.gpuUtilization = run->gpuUtilization;
        passport.vramTotalGB = run->vramTotalGB;
        passport.powerDrawW = run->powerDrawW;
    }
    passport.vramUsedGB = p.gpuMemoryMB ? *p.gpuMemoryMB / 1024 : run ? run->vramUsedGB : 0;
    passport.processIDs = {p.pid};
    return passport;
}

bool concerns(const LabEvent& event, const ProcessStat& p)
{
    return event.processPID ? *event.processPID == p.pid : event.serverName == p.serverName;
}

void linkEvents(UserRunPassportRecord& passport, const Mine& me, const ProcessStat& p)
{
    for (const LabEvent& event : me.events) {
        if (!concerns(event, p) || passport.notificationEventIDs.contains(event.id))
            continue;
        passport.notificationEventIDs.append(event.id);
        passport.lastNotificationTitle = event.title;
    }
    if (passport.notificationEventIDs.size() > eventIDsKept)
        passport.notificationEventIDs = passport.notificationEventIDs.last(eventIDsKept);
}

void updateFromProcess(UserRunPassportRecord& passport, const Mine& me, const ProcessStat& p, const TrainingRun* run)
{
    passport.command = p.command;
    if (p.capturedAt >= passport.lastSeenAt)
        passport.lastSeenAt = p.capturedAt;
    if (run) {
        passport.runName = run->name;
        passport.status = run->status;
        passport.health = run->health;
        if (run->currentLoss)
            passport.currentLoss = run->currentLoss;
        passport.throughput = run->throughput;
        passport.flopsTFLOPs = run->flopsTFLOPs;
        passport.gpuUtilization = run->gpuUtilization;
        passport.powerDrawW = run->powerDrawW;
    } else {
        passport.status = RunStatus::running;
        const bool gpuWork = p.kind == ProcessKind::training || p.kind == ProcessKind::gpu;
        passport.health = gpuWork ? RunHealth::healthy : RunHealth::unknown;
    }
    passport.vramUsedGB = std::max(run ? run->vramUsedGB : passport.vramUsedGB, p.gpuMemoryMB.value_or(0) / 1024);
    passport.vramTotalGB = std::max(run ? run->vramTotalGB : 0.0, passport.vramTotalGB);
    passport.cpuPercent = p.cpuPercent;
    passport.residentMemoryGB = static_cast<double>(p.residentMemoryKB) / 1048576;
    if (!passport.processIDs.contains(p.pid))
        passport.processIDs.append(p.pid);
    linkEvents(passport, me, p);
}

UserRunPassportRecord openRunPassport(const QString& id, const Mine& me, const TrainingRun& run, const QDateTime& at)
{
    UserRunPassportRecord passport;
    passport.id = id;
    passport.username = me.name;
    passport.serverName = run.serverName;
    passport.runName = run.name;
    passport.command
        = TextRules::trimmed(run.logTail).isEmpty() ? QStringLiteral("Structured training run") : run.logTail;
    passport.firstSeenAt = run.startedAt;
    passport.lastSeenAt = at;
    return passport;
}

void updateFromRun(UserRunPassportRecord& passport, const TrainingRun& run, const QDateTime& at)
{
    if (at >= passport.lastSeenAt)
        passport.lastSeenAt = at;
    passport.status = run.status;
    passport.health = run.health;
    passport.currentLoss = run.currentLoss;
    passport.throughput = run.throughput;
    passport.flopsTFLOPs = run.flopsTFLOPs;
    passport.gpuUtilization = run.gpuUtilization;
    passport.vramUsedGB = run.vramUsedGB;
    passport.vramTotalGB = run.vramTotalGB;
    passport.powerDrawW = run.powerDrawW;
}

bool isOpen(RunStatus status)
{
    return status == RunStatus::queued || status == RunStatus::warmingUp || status == RunStatus::running;
}

void close(UserRunPassportRecord& passport)
{
    passport.status = RunStatus::completed;
    if (passport.health == RunHealth::healthy || passport.health == RunHealth::warmingUp)
        passport.health = RunHealth::unknown;
}

template <typename Open, typename Update>
void seeOne(Table& table, QSet<QString>& seen, const QString& id, Open open, Update update)
{
    UserRunPassportRecord passport = table.find(id) ? *table.find(id) : open();
    update(passport);
    table.put(passport);
    seen.insert(id);
}

bool newestFirst(const UserRunPassportRecord& a, const UserRunPassportRecord& b)
{
    if (a.lastSeenAt != b.lastSeenAt)
        return a.lastSeenAt > b.lastSeenAt;
    return CodePointOrder::less(a.runName, b.runName);
}

} // namespace

std::optional<QList<UserRunPassportRecord>> merge(const QList<UserRunPassportRecord>& passports,
                                                  const AppSnapshot& snapshot,
                                                  const QString& monitorUsername,
                                                  const QList<ServerConfig>& configuredServers)
{
    const QString name = TextRules::trimmed(monitorUsername).toString();
    if (name.isEmpty())
        return std::nullopt;
    const Mine me = mine(snapshot, name);
    Table table(passports);
    QSet<QString> seen;

    for (const ProcessStat& p : me.candidates) {
        const TrainingRun* run = me.runByServer.value(p.serverName);
        const QString id = UserRunPassportRecord::processID(me.name, p.serverName, p.pid);
        seeOne(
            table, seen, id, [&] { return openProcessPassport(id, me, p, run); },
            [&](UserRunPassportRecord& passport) { updateFromProcess(passport, me, p, run); });
    }
    for (const TrainingRun& run : snapshot.runs) {
        // A run of one account's processes is the user's when that account is, whatever its name says; only a run of
        // the whole server is the user's by its name.
        const bool users = RunOwnership::isPerUser(run) ? RunOwnership::isOwnedBy(run, me.name)
                                                        : run.name.contains(me.name, Qt::CaseInsensitive);
        if (!users)
            continue;
        const QString id = UserRunPassportRecord::runID(me.name, run.serverName, run.name);
        seeOne(
            table, seen, id, [&] { return openRunPassport(id, me, run, snapshot.timestamp); },
            [&](UserRunPassportRecord& passport) { updateFromRun(passport, run, snapshot.timestamp); });
    }

    QSet<QString> listed;
    for (const ServerConfig& server : configuredServers)
        listed.insert(server.name);
    QList<UserRunPassportRecord>& records = table.records();
    for (UserRunPassportRecord& passport : records) {
        const bool ofUser = passport.username.toLower() == me.key;
        // Absence is an end when the server was read, or when it is watched no more.
        const bool absenceEnds
            = me.reportingServers.contains(passport.serverName) || !listed.contains(passport.serverName);
        if (ofUser && !seen.contains(passport.id) && isOpen(passport.status) && absenceEnds)
            close(passport);
    }
    std::ranges::stable_sort(records, newestFirst);
    if (records.size() > limit)
        records.resize(limit);
    return records;
}

} // namespace kestrov::RunPassports
