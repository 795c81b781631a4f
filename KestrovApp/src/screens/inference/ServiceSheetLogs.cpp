#include "screens/inference/ServiceSheetLogs.h"

#include "concurrent/AnswerOnce.h"
#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"

#include <memory>

namespace kestrov::ServiceSheetLogs {

namespace {

// One reading in progress. Only one step touches it at a time: the next file is read once the last one's
// sample is made.
struct Reading {
    ServiceLogReader reader;
    Service service;
    qsizetype next = 0;
    QList<ODServiceLogSample> samples;
    QStringList failures;
    AnswerOnce<ODServiceLogs> answer;
};

void readNext(const std::shared_ptr<Reading>& reading)
{
    if (reading->next >= reading->service.logFiles.size()) {
        reading->answer.answer(ServiceSheetFigures::publish(reading->samples, reading->failures));
        return;
    }
    const Service::LogFile file = reading->service.logFiles.at(reading->next++);
    // The sample is made on a pool thread, whichever thread the read ended on.
    chain(reading->reader.readText(file)).then(QtFuture::Launch::Async, [reading, file](const ServiceLogText& text) {
        if (text)
            reading->samples.append(ServiceSheetFigures::sample(*text, reading->service, file));
        else
            reading->failures.append(file.label + QStringLiteral(": ") + text.error().message);
        readNext(reading);
    });
}

} // namespace

QFuture<ODServiceLogs> load(const ServiceLogReader& reader, const Service& service)
{
    if (service.logFiles.isEmpty())
        return readyFuture(ServiceSheetFigures::withoutLogFiles());
    auto reading = std::make_shared<Reading>(Reading{reader, service, 0, {}, {}, {}});
    QFuture<ODServiceLogs> future = reading->answer.future();
    readNext(reading);
    return future;
}

} // namespace kestrov::ServiceSheetLogs
