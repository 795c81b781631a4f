#include "collection/ScriptAccountKey.h"

#include "json/UUIDText.h"

namespace kestrov {

QString scriptAccountKey(const ServerConfig& server)
{
    return uuidText(server.id) + u'\n' + server.host + u'\n' + QString::number(server.port) + u'\n' + server.user
        + u'\n' + (server.sudoEnabled ? u'1' : u'0');
}

} // namespace kestrov
