#include "FuzzCheck.h"
#include "json/JsonText.h"
#include "model/AppSnapshot.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace kestrov;

// A cache file or an agent export of any shape: whatever snapshot it yields writes back to JSON
// that reads as the same snapshot, so the next start finds what this one saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto snapshot = AppSnapshot::fromJson(document.object());
    if (!snapshot)
        return 0;
    (void)snapshot->averageGPUUtilization();
    (void)snapshot->totalPowerDrawW();
    (void)snapshot->activeRunCount();
    (void)snapshot->trainingProcessCount();

    const QJsonObject written = snapshot->toJson();
    FUZZ_CHECK(!JsonText::nonFiniteNumberPath(written));
    const auto again = AppSnapshot::fromJson(QJsonDocument::fromJson(JsonText::pretty(written)).object());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->toJson() == written);
    return 0;
}
