#pragma once

#include "text/TextRules.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Markers carry a token that the script makes on the server when it starts, from the system's random
// source (bash's SRANDOM where it has one, else od over /dev/urandom), and keeps in a shell variable: it appears on no
// command line and in no file, so no other account can learn it, and text read from files or printed by tools (a
// training log, a process's name) cannot forge a marker line. The output's first marker line comes before any such
// text, so its token is the run's; a reader then believes only marker lines with that token. Without a token (a server
// without od or /dev/urandom, or a bundle an agent made) markers stand alone, as before.

// The script line that makes the token (128 random bits in hex); it comes before the first marker line.
// bash 5.1 and later draw SRANDOM from the kernel's random source with no process started, where od and
// tr were two processes for each script; SRANDOM is taken only when it changes between two reads, so a
// plain variable of that name (an older bash, or one that unset it) falls back to od.
inline QString markerTokenLine()
{
    return QStringLiteral("if [ \"$SRANDOM\" != \"$SRANDOM\" ]; then printf -v kestrov_mark '%08x%08x%08x%08x' "
                          "\"$SRANDOM\" \"$SRANDOM\" \"$SRANDOM\" \"$SRANDOM\"; "
                          "else kestrov_mark=$(od -An -N16 -tx1 /dev/urandom 2>/dev/null | tr -d ' \\n'); fi");
}

// The script line that prints a marker line: printf '\n%s %s\n' '<marker>' "<token>". The line feed
// before it ends whatever the command before left unfinished (binary output, a partial last line), so
// the marker always starts a line of its own. Markers are fixed texts without quotes, so they stand in
// single quotes as they are.
inline QString markerPrintLine(const QString& marker)
{
    return QStringLiteral("printf '\\n%s %s\\n' '") + marker + QStringLiteral("' \"$kestrov_mark\"");
}

// Tells the marker lines of one output from text that only looks like them.
class MarkerTokenGate {
public:
    // The marker part of a line trimmed of white space: all before its last blank, or the whole line
    // when it has none. `token` gets the part after that blank (empty without one).
    static QStringView split(QStringView trimmedLine, QStringView& token)
    {
        const qsizetype blank = trimmedLine.lastIndexOf(u' ');
        token = blank < 0 ? QStringView() : trimmedLine.sliced(blank + 1);
        return blank < 0 ? trimmedLine : TextRules::trimmed(trimmedLine.first(blank));
    }

    // Whether a line that names a marker carries this output's token; the first one asked about sets it.
    bool admits(QStringView token)
    {
        if (!m_token) {
            m_token = token.toString();
            return true;
        }
        return token == *m_token;
    }

private:
    std::optional<QString> m_token;
};

// Cuts a script's output at its marker lines. `keyOfMarker` tells, for the marker part of a line
// (MarkerTokenGate::split), which section that marker line starts (none for any other line); a line
// that names a marker but carries another token than the output's first marker line is content. Only
// line feeds cut, so a carriage return or other break inside a tool's output stays in its line. Every
// line after a marker belongs to the latest marker's section, unchanged and followed by a line feed
// (an empty line gives a lone line feed), except an empty line right before a marker: the line feed
// that markerPrintLine() puts before each marker made it. A marker seen again continues its section;
// lines before the first marker are dropped. Once `finalKey`'s section starts, it runs to the end of
// the text: no line after it counts as a marker. A section whose marker never appeared has no entry.
template <class Key, class KeyOfMarker>
QMap<Key, QString> cutAtMarkerLines(QStringView text, KeyOfMarker keyOfMarker, std::optional<Key> finalKey = {})
{
    QMap<Key, QString> sections;
    MarkerTokenGate gate;
    std::optional<Key> current;
    // The current section's lines since its marker line go in at once, as one slice of the text: each line
    // there is already followed by its line feed.
    qsizetype runStart = 0;
    bool lastLineEmpty = false;
    qsizetype lineStart = 0;
    while (lineStart <= text.size() && !(current && current == finalKey)) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = text.sliced(lineStart, lineEnd - lineStart);
        QStringView token;
        const std::optional<Key> key = keyOfMarker(MarkerTokenGate::split(TextRules::trimmed(line), token));
        if (key && gate.admits(token)) {
            if (current) {
                QString& content = sections[*current];
                content += text.sliced(runStart, lineStart - runStart);
                if (lastLineEmpty)
                    content.chop(1);
            }
            current = key;
            runStart = lineEnd + 1;
            lastLineEmpty = false;
            if (!sections.contains(*key))
                sections.insert(*key, QString());
        } else {
            lastLineEmpty = line.isEmpty();
        }
        lineStart = lineEnd + 1;
    }
    // The last line has no line feed of its own in the text (an empty one after a final line feed included).
    if (current && runStart <= text.size()) {
        QString& content = sections[*current];
        content += text.sliced(runStart);
        content += u'\n';
    }
    return sections;
}

} // namespace kestrov
