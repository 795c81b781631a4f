#include "triage/enrich/ReverseDNS.h"

#include "concurrent/AnswerOnce.h"
#include "triage/thread/TriageThread.h"

#include <QThreadPool>

#include <memory>

#include <netdb.h>
#include <sys/socket.h>

namespace kestrov {

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

std::optional<QString> lookUp(const QString& ip)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // Numbers only: the text has passed the address policy, and a name must never reach DNS here.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (getaddrinfo(ip.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    const std::unique_ptr<addrinfo, AddrInfoFree> owned(found);
    char host[NI_MAXHOST] = {};
    if (getnameinfo(found->ai_addr, found->ai_addrlen, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    const QString name = QString::fromUtf8(host);
    if (name.isEmpty() || name == ip)
        return std::nullopt;
    return name;
}

} // namespace

QFuture<std::optional<QString>> reverseDNS(const QString& ip)
{
    const AnswerOnce<std::optional<QString>> answer;
    triageBlockingPool().start([ip, answer] { answer.answer(lookUp(ip)); });
    return answer.future();
}

} // namespace kestrov
