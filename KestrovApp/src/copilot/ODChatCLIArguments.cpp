#include "copilot/ODChatCLIArguments.h"

using namespace Qt::StringLiterals;

namespace kestrov::ODChatCLI {

QString disallowedTools()
{
    return u"Bash,BashOutput,KillShell,Read,Write,Edit,NotebookEdit,Glob,Grep,WebFetch,WebSearch,Task,Agent,"
           u"TodoWrite,ExitPlanMode,AskUserQuestion,Skill"_s;
}

QStringList arguments(const QString& prompt, ODChatModel model, const QString& systemPrompt)
{
    return {
        u"-p"_s,
        prompt,
        u"--output-format"_s,
        u"json"_s,
        u"--model"_s,
        rawValue(model),
        u"--setting-sources"_s,
        QString(),
        u"--strict-mcp-config"_s,
        u"--mcp-config"_s,
        u"{\"mcpServers\":{}}"_s,
        u"--disable-slash-commands"_s,
        u"--tools"_s,
        QString(),
        u"--disallowed-tools"_s,
        disallowedTools(),
        u"--no-session-persistence"_s,
        u"--system-prompt"_s,
        systemPrompt,
    };
}

} // namespace kestrov::ODChatCLI
