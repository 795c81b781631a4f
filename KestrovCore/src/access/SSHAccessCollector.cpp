#include "access/SSHAccessCollector.h"

#include "access/SSHAuthLogParser.h"
#include "collection/TelemetryCommand.h"
#include "concurrent/Chain.h"
#include "text/ShellQuote.h"
#include "text/TextRules.h"

#include <QHostAddress>
#include <QStringList>

#include <algorithm>

namespace kestrov {

namespace {

constexpr double accessExtraSeconds = 4;
constexpr double accessFloorSeconds = 8;

const QString logMarker = QStringLiteral("__KESTROV_SSHAUTH__");
const QString deniedMarker = QStringLiteral("__KESTROV_SSHAUTH_DENIED__");
const QString addressMarker = QStringLiteral("__KESTROV_SERVERIP__");

bool isIPv4Literal(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](QStringView part) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        return part.toInt() <= 255;
    });
}

bool isIPv6Literal(QStringView text)
{
    if (!text.contains(u':'))
        return false;
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u':' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')
            || (c >= u'A' && c <= u'F');
    });
    if (!plain)
        return false;
    QHostAddress address;
    return address.setAddress(text.toString()) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

} // namespace

bool isIPAddressLiteral(QStringView text)
{
    return isIPv4Literal(text) || isIPv6Literal(text);
}

QString sshAccessScript(bool withAddressLookup, const SSHAccessSettings& settings)
{
    QStringList lines{
        QStringLiteral("printf '%s\\n' '") + logMarker + u'\'',
        QStringLiteral("_out=''; _denied=0"),
        // -q: without it journalctl prints "-- No entries --" when it has nothing, and the log files
        // would never be read.
        QStringLiteral("if command -v journalctl >/dev/null 2>&1; then _j=$(journalctl -q -u ssh -u sshd -u dropbear "
                       "--no-pager -o short-precise -n 800 2>/dev/null || true); "
                       "if [ -n \"$_j\" ]; then _out=\"$_j\"; fi; fi"),
    };
    for (const QString& path : settings.authLogPaths) {
        const QString file = ShellQuote::quoted(path);
        // The last 500 lines that name the SSH daemons, kept in a ring by one awk (grep and tail were two).
        lines << QStringLiteral(
                     "if [ -z \"$_out\" ] && [ -e %1 ]; then if [ -r %1 ]; then "
                     "_out=$(awk '/sshd|dropbear/ { r[n++ % 500] = $0 } END { for (i = (n > 500 ? n - 500 : 0); "
                     "i < n; i++) print r[i % 500] }' %1 2>/dev/null || true); "
                     "else _denied=1; fi; fi")
                     .arg(file);
    }
    lines << QStringLiteral("if [ -z \"$_out\" ] && [ \"$_denied\" = 1 ]; then printf '%s\\n' '") + deniedMarker
            + QStringLiteral("'; else printf '%s' \"$_out\"; fi");
    if (withAddressLookup) {
        const QString endpoint = ShellQuote::quoted(settings.publicAddressEndpoint);
        lines << QStringLiteral("printf '\\n%s\\n' '") + addressMarker + u'\'';
        // A service that accepts the connection and then stalls must not hold the script past its
        // time-out and so cost the pass its login events: curl stops after 2 s in all, and wget tries
        // once instead of retrying for minutes.
        lines << QStringLiteral("curl -s --connect-timeout 2 --max-time 2 %1 2>/dev/null   "
                                "|| wget -qO- --timeout=2 --tries=1 %1 2>/dev/null   || true")
                     .arg(endpoint);
    }
    return lines.join(u'\n');
}

SSHAccessOutput readSSHAccessOutput(QStringView output)
{
    enum class Section { none, log, address };
    Section section = Section::none;
    SSHAccessOutput result;
    for (const QStringView line : output.split(u'\n')) {
        if (line == logMarker) {
            section = Section::log;
        } else if (line == addressMarker) {
            section = Section::address;
        } else if (line == deniedMarker) {
            result.denied = true;
        } else if (section == Section::log) {
            result.log += line;
            result.log += u'\n';
        } else if (section == Section::address) {
            result.address += line;
            result.address += u'\n';
        }
    }
    return result;
}

std::optional<QString> publicAddressFromLookup(QStringView lookup)
{
    const QStringView text = TextRules::trimmed(lookup);
    const qsizetype end = text.indexOf(u'\n');
    const QStringView first = TextRules::trimmedSpacesAndTabs(end < 0 ? text : text.first(end));
    if (!isIPAddressLiteral(first))
        return std::nullopt;
    return first.toString();
}

QFuture<SSHAccessResult> collectSSHAuthAndServerIP(const CollectionContext& context, const ServerConfig& server)
{
    PublicIPCache* cache = context.publicIPCache;
    const std::optional<QString> cached = cache->fresh(server.id);
    const QString script = sshAccessScript(!cached && cache->beginLookup(server.id), context.sshAccess);
    return chain(runTelemetryCommand(context, script, server,
                                     remoteTimeoutSeconds(server, accessExtraSeconds, accessFloorSeconds)))
        .then(QtFuture::Launch::Async,
              [cache, clock = context.clock, serverID = server.id, cached](const CommandOutput& output) {
                  SSHAccessResult result;
                  result.serverIP = cached;
                  if (!output)
                      return result;
                  const SSHAccessOutput parts = readSSHAccessOutput(*output);
                  result.events = parseSSHAuthLog(parts.log, clock());
                  if (auto address = publicAddressFromLookup(parts.address)) {
                      cache->store(serverID, *address);
                      result.serverIP = std::move(address);
                  }
                  if (parts.denied)
                      result.status = QStringLiteral("denied");
                  else if (TextRules::trimmed(parts.log).isEmpty())
                      result.status = QStringLiteral("empty");
                  else
                      result.status = QStringLiteral("ok");
                  result.rawLog = parts.log;
                  return result;
              });
}

} // namespace kestrov
