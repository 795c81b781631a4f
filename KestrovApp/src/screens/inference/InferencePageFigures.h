#pragma once

#include "design/components/ODLogTail.h"
#include "model/ModelManager.h"
#include "registry/Service.h"
#include "screens/inference/ODServiceRow.h"
#include "servers/ServerConfig.h"
#include "status/ServiceStatus.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The icon and colour of a model by the family its name suggests.
struct ODModelFamily {
    QString icon; // a symbol name
    QColor tint;
    bool operator==(const ODModelFamily&) const = default;
};

// The trailing text of the page's heading and its colour.
struct ODInferenceHeading {
    QString trailing;
    QColor color;
    bool operator==(const ODInferenceHeading&) const = default;
};

// What a health tile draws.
struct ODServiceTileFigures {
    QString name;
    QColor dotColor;
    bool pulsing = false; // the gateway while it is up breathes; every other dot glows still
    QString portLine; // ":8767 · up"
    QString probeLine; // "probe 12ms", "probe —"
    QString toolTip;
    bool operator==(const ODServiceTileFigures&) const = default;
};

// One served model's row.
struct ODServedModelRow {
    qint64 profile = 0;
    QString label;
    QColor tint; // the family's
    QString gpus; // "2 GPU"
    QString precision;
    QColor chipColor; // teal when the profile is the selected one, else the tint
    bool operator==(const ODServedModelRow&) const = default;
};

// What the served-models card draws: its rows and footnote, or its empty state when there are no rows.
struct ODServedModelsFigures {
    QList<ODServedModelRow> rows;
    std::optional<QString> footnote;
    bool operator==(const ODServedModelsFigures&) const = default;
};

// What the gateway log card shows.
struct ODGatewayLogFigures {
    enum class Content { error, lines, placeholder };

    QString header;
    bool loading = false;
    Content content = Content::placeholder;
    QString message; // the error, or the placeholder's text
    QList<ODLogLine> lines;
    bool operator==(const ODGatewayLogFigures&) const = default;
};

// The inference and controls pages' figures, made from the rows, the snapshot and the store's servers alone.
namespace InferencePageFigures {

inline constexpr qint64 probePeriodSeconds = 6;

// The server whose inference the pages show and drive: the active server when it can be driven, else the first
// configured one that can, disabled ones too; none when no server can.
std::optional<ServerConfig> primaryServer(const std::optional<ServerConfig>& active,
                                          const QList<ServerConfig>& configured);

// The whole 6-second periods since 1970 at `timestamp`: a new probe pass starts when it changes.
qint64 periodKey(const QDateTime& timestamp);

// The gateway row's state; unknown without one.
ServiceStatus::State gatewayState(const QList<ODServiceRow>& rows);
ODInferenceHeading heading(ServiceStatus::State gateway, const QDateTime& timestamp);

// One row per service, each still unknown and never probed.
QList<ODServiceRow> unprobedRows(const QList<Service>& services);

QString stateWord(ServiceStatus::State state);
// ":<port>" for an HTTP service whose address has one, "ssh" for a service probed over SSH, else "—".
QString portLabel(const Service& service);
ODServiceTileFigures tile(const ODServiceRow& row);

ODModelFamily odModelFamily(const QString& text);
std::optional<QString> footnote(const ModelManager& manager);
QColor chipColor(const ModelManager::Available& entry, std::optional<qint64> selectedProfile);
ODServedModelsFigures servedModels(const std::optional<ModelManager>& manager);

ODGatewayLogFigures gatewayLog(const QList<ODLogLine>& lines,
                               const QString& sourceLabel,
                               const std::optional<QString>& error,
                               bool loading);

} // namespace InferencePageFigures

} // namespace kestrov
