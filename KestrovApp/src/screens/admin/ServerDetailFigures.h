#pragma once

#include "design/components/ODConfigGrid.h"
#include "design/components/ODRunStatCell.h"
#include "model/AppSnapshot.h"
#include "servers/ServerConfig.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// One GPU line of the server detail sheet.
struct ServerDetailGPURow {
    qint64 index = 0;
    QString title; // "GPU <index>"
    QString name;
    QString utilization; // "62%"
    QColor utilizationColor;
    QString memory; // "40.0 / 80.0 G"
    QString temperature; // "71°C"
    QColor temperatureColor;
    double utilizationFraction = 0;
    double memoryFraction = 0;
    bool operator==(const ServerDetailGPURow&) const = default;
};

// One sign-in origin: where from, what happened and how often.
struct ServerDetailOrigin {
    QString id;
    QString remoteIP;
    std::optional<QString> countryCode;
    QString outcome; // "<type> · <count>×"
    QColor color;
    bool operator==(const ServerDetailOrigin&) const = default;
};

// Everything the server detail sheet shows of one configured server, made once per snapshot from the viewer's
// snapshot (current figures) and the store's unscoped history (trends). A configured server reaches its live
// records by its exact name: the first summary, agent status and network summary with that name.
struct ServerDetailFigures {
    QString title; // the name, "Untitled" when empty
    QString host;

    QList<ServerDetailGPURow> gpus;
    std::optional<QString> deviceCount; // "1 device", "2 devices"; none without GPUs

    QList<double> utilHistory;
    QList<double> powerHistory;
    std::optional<QString> latest; // "62% · 410W", only when both series have points

    int healthScore = 0;
    QString pressureLabel;
    QColor pressureColor;
    QList<ODRunStatCell> statCells;

    bool hasNetwork = false;
    int threatCount = 0;
    QList<ODConfigRow> networkRows;
    std::optional<QString> insightLine;

    QList<ServerDetailOrigin> origins; // the six newest

    bool operator==(const ServerDetailFigures&) const = default;

    static ServerDetailFigures make(const ServerConfig& config,
                                    const AppSnapshot& visible,
                                    const QList<AppSnapshot>& history,
                                    const QDateTime& now);

    // The parts, for the tables.
    static int healthScoreOf(const ServerSummary* summary, const AgentStatus* agent);
    static QColor healthColor(int score);
    static std::pair<QString, QColor> pressureOf(const ServerSummary* summary);
    static QColor utilizationColor(double percent);
    static QColor temperatureColor(double celsius);
    static int threatCountOf(const NetworkSummary& network);
    static QList<SSHAuthEvent> recentOrigins(const QList<SSHAuthEvent>& events);
    static QColor originColor(const QString& type);
};

} // namespace kestrov
