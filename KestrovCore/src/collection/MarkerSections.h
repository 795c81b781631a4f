#pragma once

#include "text/TextRules.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// The script line that prints a marker line: printf '\n%s\n' '<marker>'. The line feed before it
// ends whatever the command before left unfinished (binary output, a partial last line), so the
// marker always starts a line of its own. Markers are fixed texts without quotes, so they stand in
// single quotes as they are.
inline QString markerPrintLine(const QString& marker)
{
    return QStringLiteral("printf '\\n%s\\n' '") + marker + u'\'';
}

// Cuts a script's output at its marker lines. `keyOfMarker` tells, for a line trimmed of white space
// and line breaks, which section that marker line starts (none for any other line). Only line feeds
// cut, so a carriage return or other break inside a tool's output stays in its line. Every line after
// a marker belongs to the latest marker's section, unchanged and followed by a line feed (an empty
// line gives a lone line feed), except an empty line right before a marker: the line feed that
// markerPrintLine() puts before each marker made it. A marker seen again continues its section;
// lines before the first marker are dropped. A section whose marker never appeared has no entry.
template <class Key, class KeyOfMarker>
QMap<Key, QString> cutAtMarkerLines(QStringView text, KeyOfMarker keyOfMarker)
{
    QMap<Key, QString> sections;
    std::optional<Key> current;
    bool lastLineEmpty = false;
    for (const QStringView line : text.split(u'\n')) {
        if (const std::optional<Key> key = keyOfMarker(TextRules::trimmed(line))) {
            if (current && lastLineEmpty)
                sections[*current].chop(1);
            current = key;
            lastLineEmpty = false;
            if (!sections.contains(*key))
                sections.insert(*key, QString());
            continue;
        }
        if (current) {
            QString& content = sections[*current];
            content += line;
            content += u'\n';
            lastLineEmpty = line.isEmpty();
        }
    }
    return sections;
}

} // namespace kestrov
