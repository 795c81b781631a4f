#pragma once

#include "design/controls/ControlPaint.h"
#include "model/ModelManager.h"
#include "servers/ServerConfig.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kestrov {

// The card's answer to its last action, as its footnote shows it.
struct ODInferenceResultLine {
    QString text;
    bool isError = false;
    bool operator==(const ODInferenceResultLine&) const = default;
};

// The inference-server card's heading and action row.
struct ODVLLMHeader {
    QString title; // "vLLM Inference Server"
    QString server; // "<name> · <host>"
    bool running = false;
    QString statusWord; // "RUNNING", "STOPPED"
    QColor statusColor;
    QString startStopLabel; // "stop" while running, "start" otherwise
    QColor startStopTint;
    bool operator==(const ODVLLMHeader&) const = default;
};

// One row of the model registry: "Auto" (no profile) or one profile of the manager.
struct ODRegistryRow {
    std::optional<qint64> profile; // none: the manager chooses
    QString icon; // a symbol name
    QColor tint;
    QString name;
    std::optional<QString> precision;
    std::optional<QString> gpus; // "2 GPU"
    bool downloaded = true;
    bool selected = false;
    bool enabled = true;
    qreal opacity = 1;
    bool operator==(const ODRegistryRow&) const = default;
};

// What the footnote under the registry shows: the last result with its mark, else the manager's state note.
struct ODVLLMFootnote {
    enum class Kind { none, result, note };
    Kind kind = Kind::none;
    QString text;
    QString symbol; // "xmark.circle.fill" or "checkmark.circle.fill" for a result
    QColor color;
    bool operator==(const ODVLLMFootnote&) const = default;
};

// One stored monitoring threshold of the controls page.
struct ODThreshold {
    const char* key;
    QString label;
    double fallback;
    double minimum;
    double maximum;
    QString (*display)(double value);
};

// The controls page's figures: the inference-server card's, from the viewer's snapshot of the manager, the store's
// in-flight names and the card's own wait, and the thresholds card's texts.
namespace ControlsFigures {

inline constexpr qreal rowHeightEstimate = 37;
inline constexpr qreal registryBoxHeight = 420;
inline constexpr qreal busyOpacity = 0.6;
inline constexpr qreal notDownloadedOpacity = 0.55;

bool isRunning(const std::optional<ModelManager>& manager);
// Busy while the card waits for an answer, or while the store has the server's name in flight.
bool isBusy(bool actionInFlight, const QSet<QString>& inFlight, const QString& serverName);

ODVLLMHeader header(const ServerConfig& server, const std::optional<ModelManager>& manager);

// What the manager serves or is set up for, or why it has the tier it has; none without a manager.
std::optional<QString> stateNote(const std::optional<ModelManager>& manager);

// "Auto", then one row per profile in the manager's order (profiles sharing a number each get a row, and each is
// marked when that number is selected).
QList<ODRegistryRow> registryRows(const std::optional<ModelManager>& manager, bool busy);
// The list's estimated height, (profiles + 1) × 37; above 420 it scrolls in a box 420 tall.
qreal registryEstimate(qsizetype profileCount);
bool registryScrolls(qsizetype profileCount);

ODVLLMFootnote footnote(const std::optional<ODInferenceResultLine>& lastResult,
                        const std::optional<ModelManager>& manager);

// The action buttons' look: tinted fill and outline in the tint when prominent, a hairline and the tertiary label
// otherwise.
ControlLook buttonLook(const QColor& tint, bool prominent);

// "82°C": the value rounded; "—" for a value without a whole number (not finite, or beyond 64 bits).
QString temperatureText(double value);
// "15%": the value's whole part; "—" for a value without one.
QString percentText(double value);

// The three thresholds, in the card's order.
const QList<ODThreshold>& thresholds();

} // namespace ControlsFigures

} // namespace kestrov
