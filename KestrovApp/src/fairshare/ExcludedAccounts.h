#pragma once

#include <QStringView>

namespace kestrov {

// The system accounts whose activity is never a student's: root, the daemons and the GPU and metrics
// services. The fair-share ledger ignores them whatever their letter case; the insight model only
// when spelled exactly so, which keeps a person named "ROOT" in its roster.
namespace ExcludedAccounts {

bool containsExactly(QStringView name);
bool containsIgnoringCase(QStringView name);

} // namespace ExcludedAccounts

} // namespace kestrov
