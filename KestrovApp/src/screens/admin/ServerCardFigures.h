#pragma once

#include "design/components/ODConfigGrid.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// Where a card's connection test stands: never run, running, or ended one way or the other.
enum class ServerCardTest { idle, testing, connected, failed };

// What one server card shows, made from the record, the viewer's snapshot and the card's own test state. The
// record reaches its live records by its exact name, the first of each kind.
struct ServerCardFigures {
    QString name; // "Untitled" when empty
    QString host;
    QString stateLabel;
    QColor stateColor;
    bool breathing = false; // the animated dot, for a connected server only
    QList<ODConfigRow> rows;
    QString testLabel;
    QColor testTint;
    bool testEnabled = true;
    QString toolTip;

    bool operator==(const ServerCardFigures&) const = default;

    static ServerCardFigures
    make(const ServerConfig& config, const AppSnapshot& visible, ServerCardTest test, const QDateTime& now);
};

} // namespace kestrov
