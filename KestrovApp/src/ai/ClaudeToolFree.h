#pragma once

#include <QString>
#include <QStringList>

namespace kestrov {

// The options that make the `claude` tool a stateless responder without tools: no setting sources,
// no MCP servers, no slash commands, no built-in tools (and the usual ones named as disallowed too),
// no session kept. Whatever a prompt carries (and telemetry in a prompt may be an attacker's text),
// the tool can then read no file, run no command and reach no network on the user's behalf.
namespace ClaudeToolFree {

// The built-in tools refused by name, joined with "," and no spaces.
QString disallowedTools();

// "--setting-sources" "" "--strict-mcp-config" "--mcp-config" {"mcpServers":{}}
// "--disable-slash-commands" "--tools" "" "--disallowed-tools" <disallowedTools()>
// "--no-session-persistence", in this order; the empty arguments are arguments.
QStringList arguments();

} // namespace ClaudeToolFree

} // namespace kestrov
