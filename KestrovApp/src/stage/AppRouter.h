#pragma once

#include "stage/AppSection.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kestrov {

// Requests to the main window from outside it (the popover, notifications): a section to show and an inbound
// address whose network map was asked for. The main window applies each request once and clears it. One router
// per process, on the main thread.
class AppRouter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<AppSection>& pendingSection() const { return m_pendingSection; }
    const std::optional<QString>& pendingInboundTriageIP() const { return m_pendingInboundTriageIP; }

    // Each write emits its signal, also of an equal value, so a request repeated after it was applied is seen.
    void setPendingSection(std::optional<AppSection> section);
    void setPendingInboundTriageIP(std::optional<QString> address);

signals:
    void pendingSectionChanged();
    void pendingInboundTriageIPChanged();

private:
    std::optional<AppSection> m_pendingSection;
    std::optional<QString> m_pendingInboundTriageIP;
};

} // namespace kestrov
