#include "screens/legacy/UnknownPortsFigures.h"

#include "design/tokens/SystemPalette.h"
#include "text/TextRules.h"

namespace kestrov::UnknownPortsFigures {

QString confidenceText(const QString& confidence)
{
    return confidence.toLower();
}

QColor confidenceColor(const QString& confidence)
{
    const QString word = confidence.toLower();
    if (word == u"high")
        return SystemPalette::green;
    if (word == u"medium")
        return SystemPalette::yellow;
    if (word == u"low")
        return SystemPalette::orange;
    return SystemPalette::secondaryLabel;
}

namespace {

QString toolTipOf(const QString& text)
{
    const qsizetype end = TextRules::charactersEnd(text, toolTipLimit);
    return end == text.size() ? text : text.first(end) + u'…';
}

} // namespace

Row makeRow(const DiscoveredService& port, const std::optional<PortClassifierClient::Classification>& classification)
{
    Row row;
    row.id = port.id();
    row.portText = QStringLiteral("port ") + QString::number(port.port);
    if (classification) {
        row.classified = true;
        row.label = classification->label;
        row.kind = classification->kind;
        row.confidence = confidenceText(classification->confidence);
        row.confidenceColor = confidenceColor(classification->confidence);
        row.toolTip = toolTipOf(classification->reasoning);
        return row;
    }
    if (port.user && !port.user->isEmpty() && *port.user != u"0")
        row.userText = QStringLiteral("· ") + *port.user;
    if (port.command && !port.command->isEmpty()) {
        row.detail = *port.command;
    } else if (port.probe && !port.probe->isEmpty()) {
        // Every kind of line break counts (CR LF as one), so that the probe stays on one line.
        const QString& probe = *port.probe;
        for (qsizetype i = 0; i < probe.size(); ++i) {
            if (!TextRules::isLineBreak(probe[i]))
                row.detail += probe[i];
            else if (!(probe[i] == u'\r' && i + 1 < probe.size() && probe[i + 1] == u'\n'))
                row.detail += QStringLiteral(" · ");
        }
    }
    row.toolTip = toolTipOf(port.probe.value_or(QString()));
    return row;
}

} // namespace kestrov::UnknownPortsFigures
