#pragma once

// The jobs views' tests against the lab's real SLURM over its real sshd: jobs queued as the lab's accounts and
// cancelled when the test is over.
#include "support/LabActionStore.h"

#include <QTest>

namespace kestrov::test {

class LabJobsTest : public LabActionStoreTest {
protected:
    void TearDown() override
    {
        // The lab's SLURM hands out the same ids again after a restart, and a job's output file is named after its
        // id: one left behind would be shown for a later job of the same name until that job starts and truncates it.
        for (const auto& [as, id] : m_submitted) {
            const QString quoted = ShellQuote::quoted(id);
            shellAs(as,
                    QStringLiteral("out=$(scontrol show job -- %1 2>/dev/null | sed -n 's/^ *StdOut=//p'); "
                                   "scancel -- %1 2>/dev/null; "
                                   "case $out in /dev/null|'') ;; *) rm -f -- \"$out\" ;; esac; true")
                        .arg(quoted));
        }
        LabActionStoreTest::TearDown();
    }

    // Queues `command` (sbatch wraps it) of one GPU for ten minutes as `as`, with further sbatch `options`; its
    // id, or empty when sbatch refused.
    QString submit(const ServerConfig& as,
                   const QString& name,
                   const QString& command = QStringLiteral("sleep 600"),
                   const QString& options = QStringLiteral("--output=/dev/null"))
    {
        const CommandOutput out = shellAs(as,
                                          QStringLiteral("sbatch --parsable --partition=gpu --gres=gpu:1 "
                                                         "--time=0:10:00 %1 --job-name=%2 --wrap=%3")
                                              .arg(options, ShellQuote::quoted(name), ShellQuote::quoted(command)));
        EXPECT_TRUE(out) << (out ? std::string() : description(out.error()).toStdString());
        const QString id = out ? out->trimmed().section(u';', 0, 0) : QString();
        track(as, id);
        return id;
    }

    // Cancels the job `id` of `as` when the test is over.
    void track(const ServerConfig& as, const QString& id)
    {
        if (!id.isEmpty())
            m_submitted.append({as, id});
    }

    bool queued(const QString& id) const
    {
        const CommandOutput out = shell(QStringLiteral("squeue --noheader -o %i"));
        return out && out->split(u'\n', Qt::SkipEmptyParts).contains(id);
    }

    // The lab account's home directory.
    QString home() const
    {
        const CommandOutput out = shell(QStringLiteral("printf %s \"$HOME\""));
        EXPECT_TRUE(out);
        return out ? *out : QString();
    }

private:
    QList<std::pair<ServerConfig, QString>> m_submitted;
};

} // namespace kestrov::test
