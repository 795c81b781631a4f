#pragma once

#include "servers/ServerConfig.h"

#include <QString>

namespace kestrov {

// Tells servers apart for what the collection remembers of their scripts' work: by id and by the account
// the script runs as (host, port, user and sudo), since another account sees other folders.
QString scriptAccountKey(const ServerConfig& server);

} // namespace kestrov
