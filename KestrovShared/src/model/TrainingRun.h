#pragma once

#include "json/JsonFields.h"
#include "model/CheckpointSummary.h"
#include "model/SharedEnums.h"
#include "model/TrainingMetric.h"
#include "recorder/RecorderLogPoint.h"
#include "recorder/StackFrame.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace kestrov {

// One training run as the collector rebuilds it at every collection. Its four series are read
// tolerantly, so a bad point or checkpoint never costs the run; every other field is strict.
struct TrainingRun {
    QUuid id{};
    QString name{};
    QString serverName{};
    QString framework{};
    RunStatus status = RunStatus::idle;
    RunHealth health = RunHealth::unknown;
    QDateTime startedAt{};
    std::optional<double> etaSeconds{};
    std::optional<double> currentLoss{};
    double throughput = 0;
    double flopsTFLOPs = 0;
    double gpuUtilization = 0;
    double vramUsedGB = 0;
    double vramTotalGB = 0;
    double powerDrawW = 0;
    QString logTail{};
    QList<TrainingMetric> metrics{};
    QList<CheckpointSummary> checkpoints{};
    QMap<QString, QString> hyperparameters{};
    std::optional<QString> datasetName{};
    std::optional<QString> modelName{};
    std::optional<QString> checkpointPath{};
    QList<TrainingMetric> valMetrics{};
    std::optional<double> dcgmTFLOPsAchieved{};
    std::optional<double> dcgmTFLOPsPeak{};
    std::optional<double> dcgmTensorActive{};
    std::optional<double> dcgmFP32Active{};
    std::optional<double> dcgmDRAMActive{};
    std::optional<QString> recorderLogPath{};
    std::optional<QString> adoptedFromPath{};
    std::optional<StackFrame> lastStackSample{};
    std::optional<QDateTime> lastRecorderPointAt{};
    QList<RecorderLogPoint> recorderPoints{};
    // The account whose processes make the run; none for a run of the whole server.
    std::optional<QString> owner{};

    bool operator==(const TrainingRun&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.required("id", s.id);
        f.required("name", s.name);
        f.required("serverName", s.serverName);
        f.required("framework", s.framework);
        f.required("status", s.status);
        f.required("health", s.health);
        f.required("startedAt", s.startedAt);
        f.optional("etaSeconds", s.etaSeconds);
        f.optional("currentLoss", s.currentLoss);
        f.required("throughput", s.throughput);
        f.required("flopsTFLOPs", s.flopsTFLOPs);
        f.required("gpuUtilization", s.gpuUtilization);
        f.required("vramUsedGB", s.vramUsedGB);
        f.required("vramTotalGB", s.vramTotalGB);
        f.required("powerDrawW", s.powerDrawW);
        f.required("logTail", s.logTail);
        f.tolerantList("metrics", s.metrics);
        f.tolerantList("checkpoints", s.checkpoints);
        f.defaulted("hyperparameters", s.hyperparameters, {});
        f.optional("datasetName", s.datasetName);
        f.optional("modelName", s.modelName);
        f.optional("checkpointPath", s.checkpointPath);
        f.tolerantList("valMetrics", s.valMetrics);
        f.optional("dcgmTFLOPsAchieved", s.dcgmTFLOPsAchieved);
        f.optional("dcgmTFLOPsPeak", s.dcgmTFLOPsPeak);
        f.optional("dcgmTensorActive", s.dcgmTensorActive);
        f.optional("dcgmFP32Active", s.dcgmFP32Active);
        f.optional("dcgmDRAMActive", s.dcgmDRAMActive);
        f.optional("recorderLogPath", s.recorderLogPath);
        f.optional("adoptedFromPath", s.adoptedFromPath);
        f.optional("lastStackSample", s.lastStackSample);
        f.optional("lastRecorderPointAt", s.lastRecorderPointAt);
        f.tolerantList("recorderPoints", s.recorderPoints);
        f.optional("owner", s.owner);
    }
    KESTROV_JSON_RECORD(TrainingRun)
};

} // namespace kestrov
