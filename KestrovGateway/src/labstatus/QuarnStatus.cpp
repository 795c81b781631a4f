#include "labstatus/QuarnStatus.h"

#include <QJsonDocument>

namespace kestrov {

QString description(QuarnStatusError error)
{
    switch (error) {
    case QuarnStatusError::notJSON:
        return QStringLiteral("The lab status document is not valid JSON.");
    case QuarnStatusError::invalid:
        return QStringLiteral("The lab status document lacks a required value or has one of the wrong type.");
    }
    return {};
}

double QuarnStatus::GPU::memPctUsed() const
{
    if (memTotalMib < 1)
        return 0.0;
    return static_cast<double>(memUsedMib) / static_cast<double>(memTotalMib) * 100.0;
}

std::expected<QuarnStatus, QuarnStatusError> QuarnStatus::decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QuarnStatusError::notJSON);
    auto status = document.isObject() ? fromJson(document.object()) : std::nullopt;
    if (!status)
        return std::unexpected(QuarnStatusError::invalid);
    return std::move(*status);
}

bool QuarnStatus::isStale(const QDateTime& now) const
{
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    return nowSeconds - static_cast<double>(ts) > 60.0;
}

bool QuarnStatus::isAutoCappedByTraining() const
{
    const bool trainingRuns = training && training->running;
    const bool noProfile = !models || !models->selectedProfile;
    return trainingRuns && noProfile && tier >= 1 && tier <= 3;
}

} // namespace kestrov
