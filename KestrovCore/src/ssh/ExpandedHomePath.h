#pragma once

#include <QString>

namespace kestrov {

// "~" alone becomes the home folder and "~/rest" the home folder followed by "/rest"; any other path,
// "~user/..." among them, comes back unchanged. The home folder is QDir::homePath(), so it follows
// $HOME. Every ssh child (runner, terminal, tunnel) expands its paths this one way.
QString expandedHomePath(const QString& path);

} // namespace kestrov
