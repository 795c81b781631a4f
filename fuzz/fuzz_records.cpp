#include "FuzzCheck.h"
#include "model/AgentStatus.h"
#include "model/GPUProcessStat.h"
#include "model/KestrovAlert.h"
#include "model/LabEvent.h"
#include "model/LabEventStoreSummary.h"
#include "model/ModelManager.h"
#include "model/NetworkSummary.h"
#include "model/ProcessStat.h"
#include "model/ServerSummary.h"
#include "model/SystemSensors.h"
#include "model/TrainingRun.h"
#include "model/UsageSummary.h"
#include "recorder/RecorderActiveEntry.h"
#include "recorder/RecorderHealth.h"
#include "recorder/RecorderLogPoint.h"
#include "servers/ServerConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace kestrov;

namespace {

// Whatever a record accepts, its written form reads back, and writing that again changes nothing:
// a cache or server list the program wrote is always one it can read.
template <typename R>
void roundTrip(const QJsonValue& value, const JsonContext& context)
{
    const auto record = R::fromJson(value, context);
    if (!record)
        return;
    const QJsonObject written = record->toJson();
    const QJsonValue reparsed = QJsonDocument::fromJson(QJsonDocument(written).toJson()).object();
    const auto again = R::fromJson(reparsed, JsonContext{});
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->toJson() == written);
}

void everyRecord(const QJsonValue& value, const JsonContext& context)
{
    roundTrip<ServerSummary>(value, context);
    roundTrip<GPUStat>(value, context);
    roundTrip<GPUProcessStat>(value, context);
    roundTrip<ProcessStat>(value, context);
    roundTrip<TrainingRun>(value, context);
    roundTrip<KestrovAlert>(value, context);
    roundTrip<LabEvent>(value, context);
    roundTrip<LabEventStoreSummary>(value, context);
    roundTrip<NetworkSummary>(value, context);
    roundTrip<UsageSummary>(value, context);
    roundTrip<AgentStatus>(value, context);
    roundTrip<SystemSensors>(value, context);
    roundTrip<ModelManager>(value, context);
    roundTrip<RecorderLogPoint>(value, context);
    roundTrip<RecorderActiveEntry>(value, context);
    roundTrip<RecorderHealth>(value, context);
    roundTrip<ServerConfig>(value, context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QList<QJsonValue> values;
    if (document.isObject()) {
        values.append(document.object());
        for (const QJsonValue& v : document.object())
            values.append(v);
    } else if (document.isArray()) {
        for (const QJsonValue& v : document.array())
            values.append(v);
    }

    JsonContext recorderLines;
    recorderLines.dates = JsonDateForm::secondsSince1970;
    for (const QJsonValue& value : values) {
        everyRecord(value, JsonContext{});
        everyRecord(value, recorderLines);
    }
    return 0;
}
