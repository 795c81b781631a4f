#pragma once

#include "design/components/ODRunStatCell.h"
#include "model/TrainingRun.h"

#include <QDateTime>
#include <QList>

namespace kestrov {

// The labelled figures of one run, each built the one way the tiles and the detail sheet show it.
namespace ODRunStats {

// The detail grid of a run with training signal: loss, samples per second, TFLOPS, GPU utilisation, VRAM, ETA.
QList<ODRunStatCell> training(const TrainingRun& run);
// The detail grid of a plain GPU workload: GPU utilisation, VRAM, power, TFLOPS and the uptime until `now`.
QList<ODRunStatCell> workload(const TrainingRun& run, const QDateTime& now);

// The single cells. "LOSS": the current loss to four places, "—" when there is none.
ODRunStatCell loss(const TrainingRun& run);
ODRunStatCell samplesPerSecond(const TrainingRun& run);
ODRunStatCell tflops(const TrainingRun& run);
// The utilisation in whole percent under `label` ("GPU" on a tile, "GPU UTIL" in the sheet).
ODRunStatCell gpu(const TrainingRun& run, const QString& label);
// "12.0 / 80.0 G".
ODRunStatCell vram(const TrainingRun& run);
// "45W".
ODRunStatCell power(const TrainingRun& run);
ODRunStatCell eta(const TrainingRun& run);
// The time from the run's start until `now`.
ODRunStatCell uptime(const TrainingRun& run, const QDateTime& now);

// The texts some cells share with other parts of the run's views.
QString lossText(std::optional<double> loss);
QString vramText(const TrainingRun& run);
QString wholeText(double value);

} // namespace ODRunStats

} // namespace kestrov
