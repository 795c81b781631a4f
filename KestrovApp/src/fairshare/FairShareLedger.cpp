#include "fairshare/FairShareLedger.h"

#include "fairshare/LedgerFile.h"
#include "io/PrivateFile.h"
#include "log/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kestrov {

namespace {

const LogComponent log(logStore, "FairShareLedger");

double secondsSince2001(const QDateTime& date)
{
    return SecondsSince2001::write(date).toDouble();
}

} // namespace

FairShareLedger::FairShareLedger(QObject* parent)
    : FairShareLedger(LedgerFile::defaultPath(), systemClock(), QThreadPool::globalInstance(), parent)
{
}

FairShareLedger::FairShareLedger(const QString& path, Clock clock, QThreadPool* pool, QObject* parent)
    : FairShareLedger(path, LedgerFile::read(path), std::move(clock), pool, parent)
{
}

FairShareLedger::FairShareLedger(const QString& path,
                                 const std::expected<std::optional<LedgerDocument>, QString>& read,
                                 Clock clock,
                                 QThreadPool* pool,
                                 QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_writer(path, pool)
    , m_document(LedgerDocument::emptyAt(m_clock()))
{
    (void)PrivateFile::makePrivateFolder(QFileInfo(path).absolutePath());
    load(read);
}

void FairShareLedger::load(const std::expected<std::optional<LedgerDocument>, QString>& read)
{
    if (!read) {
        log.warning() << "load failed:" << read.error();
        m_fileDamaged = QFileInfo::exists(m_writer.path());
        return;
    }
    if (!*read)
        return;
    m_document = **read;
    for (qsizetype i = 0; i < m_document.bucketUsers.size(); ++i)
        m_bucketUserIndex.insert(m_document.bucketUsers[i], i);
    m_entries = m_document.entries;
    recomputeMetrics();
}

void FairShareLedger::ingest(const AppSnapshot& snapshot)
{
    const QDateTime now = m_clock();
    const QList<GPUHourAccrual::Credit> credits = GPUHourAccrual::credits(snapshot);

    const double cutoff = secondsSince2001(now) - windowSeconds;
    m_document.buckets.removeIf([cutoff](const ObservationBucket& bucket) { return !(bucket.timestamp > cutoff); });
    const double stamp = secondsSince2001(now);
    for (const GPUHourAccrual::Credit& credit : credits)
        m_document.buckets.append({bucketUser(credit.username), credit.gpuHours, stamp});

    rebuildEntries(credits, now);
    m_document.lastUpdated = now;
    recomputeMetrics();
    scheduleNudgeCheck();
    emit changed();
    saveAsync();
}

void FairShareLedger::rebuildEntries(const QList<GPUHourAccrual::Credit>& newCredits, const QDateTime& now)
{
    QList<double> windowSums(m_document.bucketUsers.size(), 0.0);
    m_document.buckets.forEach(
        [&](const ObservationBucket& bucket) { windowSums[bucket.user] += bucket.gpuHoursAccrued; });

    // One account per name; of two with one name the later is kept.
    QList<FairShareEntry> accounts;
    QHash<QString, qsizetype> byName;
    const auto account = [&](const QString& username) -> FairShareEntry* {
        const auto found = byName.constFind(username);
        return found == byName.cend() ? nullptr : &accounts[*found];
    };
    for (const FairShareEntry& entry : std::as_const(m_document.entries)) {
        if (FairShareEntry* held = account(entry.username)) {
            *held = entry;
        } else {
            byName.insert(entry.username, accounts.size());
            accounts.append(entry);
        }
    }
    for (const GPUHourAccrual::Credit& credit : newCredits) {
        FairShareEntry* held = account(credit.username);
        if (!held) {
            byName.insert(credit.username, accounts.size());
            held = &accounts.emplace_back(FairShareEntry::fresh(credit.username, now));
        }
        held->gpuHoursTotal += credit.gpuHours;
        held->lastObservedAt = now;
        held->activeTicks += 1;
    }
    for (FairShareEntry& entry : accounts) {
        const auto user = m_bucketUserIndex.constFind(entry.username);
        entry.gpuHours7d = user == m_bucketUserIndex.cend() ? 0 : windowSums[*user];
    }
    std::ranges::stable_sort(accounts, std::ranges::greater{}, &FairShareEntry::gpuHours7d);
    m_document.entries = accounts;
    m_entries = std::move(accounts);
}

void FairShareLedger::recomputeMetrics()
{
    m_metrics = FairnessMetrics::from(m_entries);
}

void FairShareLedger::scheduleNudgeCheck()
{
    // A proposal on offer stays the same proposal, but its figures are its user's in the ledger now.
    if (m_pendingNudge)
        m_pendingNudge = m_pendingNudge->following(m_metrics);
    else
        m_pendingNudge = NudgeSuggestion::propose(m_metrics);
}

void FairShareLedger::saveAsync()
{
    // A file that did not read is never written over: it goes aside first, and while it cannot, nothing is saved.
    if (m_fileDamaged && !moveDamagedFileAside())
        return;
    m_lastSave = m_writer.save(m_document);
}

bool FairShareLedger::moveDamagedFileAside()
{
    const QString& path = m_writer.path();
    const QString aside = path + QStringLiteral(".damaged-") + m_clock().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
    if (!QFile::rename(path, aside) && QFileInfo::exists(path)) {
        log.warning() << path << "did not read as a ledger and could not be moved aside; the ledger is not saved";
        return false;
    }
    log.warning() << path << "did not read as a ledger; it is kept as" << aside;
    m_fileDamaged = false;
    return true;
}

void FairShareLedger::confirmNudge()
{
    clearNudge();
}

void FairShareLedger::dismissNudge()
{
    clearNudge();
}

void FairShareLedger::clearNudge()
{
    if (!m_pendingNudge)
        return;
    m_pendingNudge.reset();
    emit changed();
}

void FairShareLedger::resetLedger()
{
    m_document = LedgerDocument::emptyAt(m_clock());
    m_bucketUserIndex.clear();
    m_entries.clear();
    m_metrics = FairnessMetrics::empty();
    m_pendingNudge.reset();
    emit changed();
    saveAsync();
}

qsizetype FairShareLedger::bucketUser(const QString& username)
{
    const auto found = m_bucketUserIndex.constFind(username);
    if (found != m_bucketUserIndex.cend())
        return *found;
    m_document.bucketUsers.append(username);
    return *m_bucketUserIndex.insert(username, m_document.bucketUsers.size() - 1);
}

} // namespace kestrov
