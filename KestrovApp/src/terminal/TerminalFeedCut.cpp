#include "terminal/TerminalFeedCut.h"

#include <cstring>

namespace kestrov {

namespace {

constexpr char escape = '\x1b';

// The byte after ESC that opens a string sequence: OSC, DCS, APC, PM, SOS.
bool opensString(char byte)
{
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// BEL ends an OSC; CAN and SUB abort any string; ESC starts its ST (or aborts it).
bool endsString(char byte)
{
    return byte == '\a' || byte == '\x18' || byte == '\x1a' || byte == escape;
}

// Where a UTF-8 character that the text does not finish begins; the text's length when it ends whole.
qsizetype withoutUnfinishedCharacter(const char* data, qsizetype length)
{
    for (qsizetype back = 1; back <= 3 && back <= length; ++back) {
        const auto byte = static_cast<unsigned char>(data[length - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return back < needed ? length - back : length;
    }
    return length;
}

} // namespace

qsizetype TerminalFeedCut::completeLength(QByteArrayView bytes, qsizetype maximumHeld)
{
    enum class State { Ground, Escape, String, StringEscape };
    const char* data = bytes.data();
    const qsizetype length = bytes.size();
    State state = State::Ground;
    qsizetype escapeAt = 0;
    qsizetype stringStart = 0;
    qsizetype at = 0;
    while (at < length) {
        switch (state) {
        case State::Ground: {
            const void* next = std::memchr(data + at, escape, std::size_t(length - at));
            if (!next) {
                at = length;
                continue;
            }
            escapeAt = static_cast<const char*>(next) - data;
            at = escapeAt + 1;
            state = State::Escape;
            continue;
        }
        case State::String:
            while (at < length && !endsString(data[at]))
                ++at;
            if (at < length)
                state = data[at] == escape ? State::StringEscape : State::Ground;
            break;
        case State::StringEscape:
            if (data[at] == '\\') {
                state = State::Ground;
                break;
            }
            // Any other byte aborts the string, and the ESC begins a new sequence.
            escapeAt = at - 1;
            [[fallthrough]];
        case State::Escape:
            if (opensString(data[at])) {
                stringStart = escapeAt;
                state = State::String;
            } else if (data[at] == escape) {
                escapeAt = at;
                state = State::Escape;
            } else {
                state = State::Ground;
            }
            break;
        }
        ++at;
    }

    qsizetype complete = length;
    switch (state) {
    case State::Ground:
        complete = withoutUnfinishedCharacter(data, length);
        break;
    case State::Escape:
        complete = escapeAt;
        break;
    case State::String:
    case State::StringEscape:
        complete = stringStart;
        break;
    }
    return length - complete > maximumHeld ? length : complete;
}

} // namespace kestrov
