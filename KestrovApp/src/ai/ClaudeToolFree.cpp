#include "ai/ClaudeToolFree.h"

namespace kestrov::ClaudeToolFree {

QString disallowedTools()
{
    return QStringLiteral("Bash,BashOutput,KillShell,Read,Write,Edit,NotebookEdit,Glob,Grep,WebFetch,WebSearch,"
                          "Task,Agent,TodoWrite,ExitPlanMode,AskUserQuestion,Skill");
}

QStringList arguments()
{
    return {QStringLiteral("--setting-sources"),
            QString(),
            QStringLiteral("--strict-mcp-config"),
            QStringLiteral("--mcp-config"),
            QStringLiteral(R"({"mcpServers":{}})"),
            QStringLiteral("--disable-slash-commands"),
            QStringLiteral("--tools"),
            QString(),
            QStringLiteral("--disallowed-tools"),
            disallowedTools(),
            QStringLiteral("--no-session-persistence")};
}

} // namespace kestrov::ClaudeToolFree
