#pragma once

#include "copilot/ODChatRunner.h"

#include <QFuture>
#include <QPromise>

#include <memory>

namespace kestrov::test {

// A runner that answers when the test says so: each question waits until answer() hands it an outcome.
// It registers the child number it is given, as a real runner registers its child.
class ScriptedChatRunner : public ODChatRunner {
public:
    QFuture<ODChatOutcome>
    run(const QString& prompt, ODChatModel model, RegisterChild registerChild, ReleaseChild releaseChild) override
    {
        prompts.append(prompt);
        models.append(model);
        m_release = std::move(releaseChild);
        m_pending = std::make_shared<QPromise<ODChatOutcome>>();
        m_pending->start();
        if (childPID && registerChild)
            registerChild(childPID);
        return m_pending->future();
    }

    bool isWaiting() const { return m_pending != nullptr; }

    // Ends the question in flight with `outcome`; the engine sees it on its next event loop turn.
    void answer(const ODChatOutcome& outcome)
    {
        if (!m_pending)
            return;
        if (childPID && m_release)
            m_release(childPID);
        m_pending->addResult(outcome);
        m_pending->finish();
        m_pending.reset();
    }

    QStringList prompts;
    QList<ODChatModel> models;
    qint32 childPID = 0;

private:
    std::shared_ptr<QPromise<ODChatOutcome>> m_pending;
    ReleaseChild m_release;
};

} // namespace kestrov::test
