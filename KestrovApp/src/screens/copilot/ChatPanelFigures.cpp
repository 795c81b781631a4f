#include "screens/copilot/ChatPanelFigures.h"

#include "text/NumberText.h"
#include "text/TextRules.h"

using namespace Qt::StringLiterals;

namespace kestrov::ChatPanelFigures {

QString costLabel(double sessionCostUSD, std::optional<double> lastCostUSD, std::optional<qint64> lastDurationMS)
{
    if (!(sessionCostUSD > 0))
        return u"no spend yet"_s;
    const QString last = lastCostUSD ? fixedDecimalText(*lastCostUSD, 3) : u"—"_s;
    const QString duration
        = lastDurationMS ? fixedDecimalText(static_cast<double>(*lastDurationMS) / 1000.0, 1) + u's' : u"—"_s;
    return u"last $"_s + last + u" · "_s + duration + u" · session $"_s + fixedDecimalText(sessionCostUSD, 3);
}

QString modelLabel(ODChatModel model)
{
    return title(model).toLower();
}

bool canSend(bool thinking, const QString& draft)
{
    return !thinking && !TextRules::trimmed(draft).isEmpty();
}

QString placeholder(AppSection section)
{
    return u"Ask about "_s + rawValue(section) + u'…';
}

QString thinkingText(AppSection section, ODChatModel model)
{
    return u"reading "_s + rawValue(section) + u" · asking "_s + modelLabel(model);
}

} // namespace kestrov::ChatPanelFigures
