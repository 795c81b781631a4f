#include "CaptureRunner.h"

#include "concurrent/ReadyFuture.h"
#include "slurm/SlurmClient.h"

#include <QStringList>

namespace kestrov {

namespace {

SlurmJob job(const char* id,
             const char* user,
             SlurmJobState state,
             qint64 gpus,
             const char* name,
             const char* elapsed,
             const char* left)
{
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromUtf8(name),
            state,
            gpus,
            state == SlurmJobState::pending ? QString() : QStringLiteral("kestrov-node"),
            QString::fromLatin1(elapsed),
            QString::fromLatin1(left),
            QStringLiteral("gpu")};
}

QString stateText(SlurmJobState state)
{
    switch (state) {
    case SlurmJobState::running:
        return QStringLiteral("RUNNING");
    case SlurmJobState::pending:
        return QStringLiteral("PENDING");
    case SlurmJobState::completing:
        return QStringLiteral("COMPLETING");
    case SlurmJobState::other:
        break;
    }
    return QStringLiteral("SUSPENDED");
}

} // namespace

CaptureRunner::CaptureRunner(Answer answer)
    : m_answer(std::move(answer))
{
}

QFuture<CommandOutput> CaptureRunner::runAsync(const QString& command,
                                               const ServerConfig&,
                                               double,
                                               const std::optional<QString>&,
                                               const std::optional<QString>& remoteInput) const
{
    if (m_answer)
        return m_answer(command, remoteInput);
    if (command == SlurmClient::queueCommand())
        return readyFuture(CommandOutput(queueOutput(remoteInput, demoQueue())));
    // The demo lab's gpu partition: one node of four.
    if (command == SlurmClient::partitionGPUsCommand())
        return readyFuture(CommandOutput(QStringLiteral("1|gpu:a100:4(S:0-1)\n")));
    return readyFuture(CommandOutput(QString()));
}

QList<SlurmJob> CaptureRunner::demoQueue()
{
    return {
        job("4812", "nerith", SlurmJobState::running, 2, "llama-finetune-lr3e-4", "3:12:40", "20:47:20"),
        job("4815", "kolbe", SlurmJobState::running, 1, "vit-sweep-07", "41:02", "3:18:58"),
        job("4820", "nerith", SlurmJobState::pending, 1, "eval-mmlu", "0:00", "4:00:00"),
        job("4821", "amara", SlurmJobState::pending, 4, "diffusion-xl-pretrain", "0:00", "2-00:00:00"),
    };
}

QString CaptureRunner::queueOutput(const std::optional<QString>& input, const QList<SlurmJob>& jobs)
{
    const QString rowToken = input.value_or(QString()).trimmed();
    QString out;
    for (const SlurmJob& j : jobs) {
        out += rowToken
            + QStringList{j.id,   j.user,    stateText(j.state), QStringLiteral("gres/gpu:%1").arg(j.gpus),
                          j.node, j.elapsed, j.timeLeft,         j.partition,
                          j.name}
                  .join(u'|')
            + u'\n';
    }
    return out;
}

} // namespace kestrov
