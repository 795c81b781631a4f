#include "copilot/ODChatCLIRunner.h"

#include "concurrent/ReadyFuture.h"
#include "copilot/ODChatCLIArguments.h"
#include "copilot/ODChatCLIProcess.h"
#include "copilot/ODChatPromptEnvelope.h"
#include "copilot/ODChatSearchPaths.h"

#include <QDir>

namespace kestrov {

ODChatCLIRunner::ODChatCLIRunner()
    : ODChatCLIRunner(Settings{})
{
}

ODChatCLIRunner::ODChatCLIRunner(Settings settings)
    : m_settings(std::move(settings))
{
}

QFuture<ODChatOutcome>
ODChatCLIRunner::run(const QString& prompt, ODChatModel model, RegisterChild registerChild, ReleaseChild releaseChild)
{
    const QString home = m_settings.home.isEmpty() ? QDir::homePath() : m_settings.home;
    const QStringList searched = ODChatCLI::searchPaths(home);
    const std::optional<QString> binary = ODChatCLI::firstExecutable(searched);
    if (!binary)
        return readyFuture(ODChatOutcome::missingBinary(searched));
    return ODChatCLI::runAsync(
        *binary, ODChatCLI::arguments(prompt, model, ODChatCLI::systemPrompt()),
        {m_settings.timeoutSeconds, m_settings.temporaryFolder, std::move(registerChild), std::move(releaseChild)});
}

} // namespace kestrov
