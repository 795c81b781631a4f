#pragma once

#include "model/GPUStat.h"

#include <QList>
#include <QString>

#include <functional>

namespace kestrov::GPUModels {

// How many different GPU names the list holds.
qsizetype distinctCount(const QList<GPUStat>& gpus);

// A server's GPUs in a few words, never naming one model for GPUs of several: "4× <name>" when every GPU
// has the same name, "2 GPU models" when each GPU is a model of its own, "4 GPUs of 2 models" otherwise;
// empty without GPUs. `shownName`, when given, turns the one model's name into the text shown.
QString countAndModel(const QList<GPUStat>& gpus, const std::function<QString(const QString&)>& shownName = {});

} // namespace kestrov::GPUModels
