#include "store/ForeignMentions.h"

#include "text/TextRules.h"

#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

// Account names are compared as written, since accounts differ by case; whole words only, so that the account
// "al" is not found in "alert". A path ("/home/bob/run") names its account.
QRegularExpression wordsPattern(const QSet<QString>& words)
{
    if (words.isEmpty())
        return QRegularExpression(QStringLiteral("(?!)"));
    QStringList escaped;
    for (const QString& word : words)
        escaped.append(QRegularExpression::escape(word));
    // Longer first, so that "bob-2" is tried before "bob".
    std::ranges::sort(escaped, std::ranges::greater(), &QString::size);
    return QRegularExpression(QStringLiteral("(?<![\\w.:-])(?:") + escaped.join(u'|')
                              + QStringLiteral(")(?![\\w:-]|\\.\\w)"));
}

const QRegularExpression& pidPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\bpid[ =:#]*(\\d{1,18})\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

ForeignMentions::ForeignMentions(const AppSnapshot& snapshot,
                                 const QString& username,
                                 const QSet<qint64>& ownPIDs,
                                 const QSet<QUuid>& ownRuns)
{
    const auto isUser
        = [&](QStringView name) { return TextRules::trimmed(name).compare(username, Qt::CaseInsensitive) == 0; };
    QSet<QString> words;
    // Whether `name` is another account's, which it then records.
    const auto account = [&](const QString& name) {
        const QString trimmed = TextRules::trimmed(name).toString();
        if (trimmed.isEmpty() || isUser(trimmed))
            return false;
        words.insert(trimmed);
        return true;
    };
    // A process is another's when its owner is, and never when it is the user's.
    const auto process = [&](const QString& owner, qint64 pid) {
        if (account(owner) && pid > 0 && !ownPIDs.contains(pid))
            m_pids.insert(pid);
    };
    QSet<QString> ownAddresses;
    QSet<QString> addresses;

    for (const ProcessStat& row : snapshot.processes)
        process(row.owner, row.pid);
    for (const TrainingRun& run : snapshot.runs) {
        if (run.owner)
            account(*run.owner);
        if (!ownRuns.contains(run.id) && !run.name.trimmed().isEmpty())
            m_runNames.append(run.name.trimmed());
    }
    for (const KestrovAlert& alert : snapshot.alerts) {
        for (const AlertProcessEntry& entry : alert.processes)
            process(entry.owner, entry.pid);
    }
    for (const LabEvent& event : snapshot.labEvents) {
        if (event.username)
            process(*event.username, event.processPID.value_or(0));
    }
    for (const UsageSummary& summary : snapshot.usageSummaries) {
        for (const StudentUsage& student : summary.students)
            account(student.username);
    }
    for (const RecorderHealth& recorder : snapshot.recorderHealth) {
        for (const RecorderActiveEntry& entry : recorder.activeRecorders)
            process(entry.owner, entry.pid);
    }
    for (const NetworkSummary& summary : snapshot.networkSummaries) {
        for (const NetworkConnectionStat& connection : summary.connections) {
            const bool own = (connection.username && isUser(*connection.username))
                || (connection.pid && ownPIDs.contains(*connection.pid));
            if (connection.username)
                account(*connection.username);
            (own ? ownAddresses : addresses).insert(TextRules::trimmed(connection.remoteAddress).toString());
        }
        for (const SSHAuthEvent& event : summary.sshEvents) {
            account(event.user);
            (isUser(event.user) && event.type == u"success" ? ownAddresses : addresses)
                .insert(TextRules::trimmed(event.remoteIP).toString());
        }
        if (summary.serverPublicIP)
            addresses.insert(TextRules::trimmed(*summary.serverPublicIP).toString());
    }
    // A server that shares its name with an account is still named by the texts that are about it.
    for (const ServerSummary& server : snapshot.servers) {
        words.remove(server.name);
        ownAddresses.insert(server.host);
    }
    for (const QString& address : std::as_const(addresses)) {
        if (!address.isEmpty() && !ownAddresses.contains(address))
            words.insert(address);
    }
    m_words = wordsPattern(words);
}

bool ForeignMentions::in(QStringView text) const
{
    if (text.isEmpty())
        return false;
    if (m_words.match(text).hasMatch())
        return true;
    for (auto match = pidPattern().globalMatch(text); match.hasNext();) {
        if (m_pids.contains(match.next().capturedView(1).toLongLong()))
            return true;
    }
    return std::ranges::any_of(m_runNames,
                               [&](const QString& name) { return text.contains(name, Qt::CaseInsensitive); });
}

} // namespace kestrov
