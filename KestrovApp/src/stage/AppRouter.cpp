#include "stage/AppRouter.h"

namespace kestrov {

void AppRouter::setPendingSection(std::optional<AppSection> section)
{
    m_pendingSection = section;
    emit pendingSectionChanged();
}

void AppRouter::setPendingInboundTriageIP(std::optional<QString> address)
{
    m_pendingInboundTriageIP = std::move(address);
    emit pendingInboundTriageIPChanged();
}

} // namespace kestrov
