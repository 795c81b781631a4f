#include "recipes/TerminalRecipeContext.h"

#include "text/TextRules.h"

#include <QHashFunctions>

namespace kestrov {

namespace {

size_t hashOptional(const std::optional<QString>& text, size_t seed)
{
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

} // namespace

std::optional<QString> TerminalRecipeContext::value(QStringView token) const
{
    if (token == u"<user>")
        return TextRules::trimmedOrAbsent(username);
    if (token == u"<path>")
        return TextRules::trimmedOrAbsent(inferenceManagerPath);
    if (token == u"<python>")
        return TextRules::trimmedOrAbsent(inferenceManagerPython);
    if (token == u"<port>")
        return QString::number(agentPort);
    return std::nullopt;
}

bool TerminalRecipeContext::isServerPath(QStringView token)
{
    return token == u"<path>" || token == u"<python>";
}

size_t qHash(const TerminalRecipeContext& c, size_t seed)
{
    seed = qHashMulti(seed, c.username);
    seed = hashOptional(c.inferenceManagerPath, seed);
    seed = hashOptional(c.inferenceManagerPython, seed);
    return qHashMulti(seed, c.agentPort);
}

} // namespace kestrov
