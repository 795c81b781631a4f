#pragma once

#include "logs/LogLevel.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// One line of a service log with its position and the severity its words suggest.
struct LogLine {
    qint64 id = 0; // position among the kept lines of one parse, from 0
    QString text; // exactly as it stood, without its line break
    std::optional<LogLevel> level; // none when no keyword matched

    bool operator==(const LogLine&) const = default;

    // The text cut at every line break (CR LF counting once); lines that are empty or only white space
    // are dropped and take no number.
    static QList<LogLine> parse(QStringView text);
};

} // namespace kestrov
