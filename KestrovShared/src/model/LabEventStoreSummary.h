#pragma once

#include "json/JsonFields.h"
#include "model/CopyWith.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kestrov {

// The state of one server's lab-event store and of the agent's mail delivery, as the agent reports
// it. Every key may be missing or null and then reads as its default; only a present value of the
// wrong type (a byte count that is not a whole 64-bit number, for one) fails the summary.
struct LabEventStoreSummary {
    QString serverName{};
    bool enabled = false;
    QString path{};
    std::optional<QString> selectedDay{};
    qint64 selectedDayEventCount = 0;
    qint64 exportLimit = 0;
    qint64 sizeBytes = 0;
    qint64 estimatedYearBytes = 0;
    qint64 eventCount = 0;
    std::optional<qint64> observedDays{};
    qint64 alertThresholdBytes = 0;
    QString alertRecipient{};
    QString emailTemplate{};
    QList<QString> availableEmailTemplates{};
    std::optional<QDateTime> lastEmailAt{};
    std::optional<QString> lastEmailError{};
    std::optional<QDateTime> lastTestEmailAt{};
    std::optional<QString> lastTestEmailError{};
    std::optional<QString> smtpHost{};
    std::optional<qint64> smtpPort{};
    std::optional<QString> smtpFrom{};
    std::optional<bool> smtpStartTLS{};
    std::optional<QString> error{};

    // The defaults a missing key reads as (the record's constructor has none).
    static constexpr qint64 defaultExportLimit = 5;
    static constexpr qint64 defaultAlertThresholdBytes = 50LL * 1024 * 1024 * 1024;
    static QString defaultEmailTemplate() { return QStringLiteral("operations"); }
    static QList<QString> defaultEmailTemplates();

    // serverName + "-" + path.
    QString id() const { return serverName + u'-' + path; }

    [[nodiscard]] LabEventStoreSummary withServerName(const QString& name) const
    {
        return copyWith(*this, &LabEventStoreSummary::serverName, name);
    }

    bool operator==(const LabEventStoreSummary&) const = default;

    template <class F, class S>
    static void jsonFields(F& f, S& s)
    {
        f.defaulted("serverName", s.serverName, QString());
        f.defaulted("enabled", s.enabled, false);
        f.defaulted("path", s.path, QString());
        f.optional("selectedDay", s.selectedDay);
        f.defaulted("selectedDayEventCount", s.selectedDayEventCount, 0);
        f.defaulted("exportLimit", s.exportLimit, defaultExportLimit);
        f.defaulted("sizeBytes", s.sizeBytes, 0);
        f.defaulted("estimatedYearBytes", s.estimatedYearBytes, 0);
        f.defaulted("eventCount", s.eventCount, 0);
        f.optional("observedDays", s.observedDays);
        f.defaulted("alertThresholdBytes", s.alertThresholdBytes, defaultAlertThresholdBytes);
        f.defaulted("alertRecipient", s.alertRecipient, QString());
        f.defaulted("emailTemplate", s.emailTemplate, defaultEmailTemplate());
        f.defaulted("availableEmailTemplates", s.availableEmailTemplates, defaultEmailTemplates());
        f.optional("lastEmailAt", s.lastEmailAt);
        f.optional("lastEmailError", s.lastEmailError);
        f.optional("lastTestEmailAt", s.lastTestEmailAt);
        f.optional("lastTestEmailError", s.lastTestEmailError);
        f.optional("smtpHost", s.smtpHost);
        f.optional("smtpPort", s.smtpPort);
        f.optional("smtpFrom", s.smtpFrom);
        f.optional("smtpStartTLS", s.smtpStartTLS);
        f.optional("error", s.error);
    }
    KESTROV_JSON_RECORD(LabEventStoreSummary)
};

} // namespace kestrov
