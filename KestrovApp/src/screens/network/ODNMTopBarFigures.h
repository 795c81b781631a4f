#pragma once

#include "model/AppSnapshot.h"
#include "model/NetworkSummary.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// A rate in bytes per second as the map writes it: "—" at 0.5 or less (or no number), else the whole bytes
// ("2 KB/s", "5.0 MB/s"); a rate too large for a 64-bit count reads as the largest count.
QString odnmRateText(double rate);

// What the network screen's top bar shows, made once per summary or rate change.
struct ODNMTopBarFigures {
    QColor dotColor;
    QString serverName;
    QString address;
    std::optional<QString> agentText; // "agent v1.4 / 2.0s"; none without the server's agent
    QString rxText;
    QString txText;
    double rxFill = 0.006;
    double txFill = 0.006;
    qsizetype sockets = 0;
    qsizetype hosts = 0;
    qsizetype threats = 0;
    QString clock; // "14:03:27 UTC"

    bool operator==(const ODNMTopBarFigures&) const = default;

    struct Input {
        double rxRate = 0;
        double txRate = 0;
        QList<double> rxSeries;
        QList<double> txSeries;
        qsizetype hosts = 0;
        qsizetype threats = 0;
    };
    static ODNMTopBarFigures make(const AppSnapshot& snapshot, const NetworkSummary& summary, const Input& input);

    // The bar's cap: the series' largest, the current rate and 1, whichever is largest.
    static double rateCap(const QList<double>& series, double rate);
    // The bar's fill: rate over cap, between 0.006 and 1 (0.006 for a cap of 0 or no number).
    static double rateFill(double rate, double cap);
    // Green for a connected server of exactly the summary's name; amber otherwise.
    static QColor dotColorFor(const AppSnapshot& snapshot, const QString& serverName);
    // The summary's public address when it has one (even empty), else the server's host, else "—".
    static QString addressFor(const AppSnapshot& snapshot, const NetworkSummary& summary);
    static std::optional<QString> agentTextFor(const AppSnapshot& snapshot, const QString& serverName);
    static QString clockText(const QDateTime& timestamp);
};

} // namespace kestrov
