#pragma once

#include "copilot/ODChatRunner.h"

#include <QString>

namespace kestrov {

// Answers a copilot question with the user's `claude` tool: the first executable of the search paths,
// the tool-free argument vector and the fixed system prompt, one child per question.
class ODChatCLIRunner : public ODChatRunner {
public:
    struct Settings {
        // The home folder whose ".local/bin" is searched first; empty for the user's.
        QString home{};
        double timeoutSeconds = 120;
        // Where each call's folder is made; empty for the program's private temporary folder.
        QString temporaryFolder{};
    };

    ODChatCLIRunner();
    explicit ODChatCLIRunner(Settings settings);

    QFuture<ODChatOutcome>
    run(const QString& prompt, ODChatModel model, RegisterChild registerChild, ReleaseChild releaseChild) override;

private:
    Settings m_settings;
};

} // namespace kestrov
