#pragma once

#include "model/SharedEnums.h"
#include "model/TrainingMetric.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kestrov {

// What one read of a training log's tail found. Not stored or sent anywhere: the collector copies
// it into the run.
struct ParsedLogSignals {
    std::optional<double> loss{}; // the last training point's loss; without one, the last loss of any kind printed
    std::optional<double> throughput{}; // iterations, steps, samples or tokens per second, as printed
    RunStatus status = RunStatus::idle;
    QList<QString> warnings{}; // one per failure pattern found, in the order the patterns are tested
    QMap<QString, QString> hyperparameters{};
    std::optional<QString> datasetName{};
    std::optional<QString> modelName{};
    std::optional<QString> checkpointPath{};
    QList<TrainingMetric> valMetrics{}; // validation-loss points, at most 64
    // The training loss of each line that prints one, in order; a point whose step the log never printed carries its
    // number among such points (LossPointStep). See the parser.
    QList<TrainingMetric> lossPoints{};

    bool operator==(const ParsedLogSignals&) const = default;
};

} // namespace kestrov
