#include "triage/analyzer/IncomingTrafficAnalyzer.h"

#include "concurrent/Chain.h"
#include "concurrent/ReadyFuture.h"
#include "triage/analyzer/PortScan.h"
#include "triage/analyzer/TrafficPrompt.h"
#include "triage/analyzer/TrafficReply.h"
#include "triage/chat/AnthropicClient.h"
#include "triage/enrich/ConnectionEnricher.h"
#include "triage/geo/IPGeoResolver.h"
#include "triage/thread/TriageThread.h"

namespace kestrov {

namespace {

IncomingTrafficEvidence evidenceOf(const QString& ip,
                                   const QHash<QString, ConnectionEnrichment>& enrichments,
                                   const QHash<QString, ResolvedGeo>& geos,
                                   const QList<int>& openPorts,
                                   const QDateTime& now)
{
    IncomingTrafficEvidence evidence;
    evidence.ip = ip;
    if (const auto found = enrichments.constFind(ip); found != enrichments.cend()) {
        evidence.hostname = found->hostname;
        evidence.pageTitle = found->pageTitle;
        evidence.server = found->server;
        evidence.httpStatus = found->httpStatus;
        evidence.isHTTPS = found->isHTTPS;
    }
    if (const auto geo = geos.constFind(ip); geo != geos.cend()) {
        evidence.countryName = geo->countryName;
        evidence.asnLabel = geo->asnLabel;
    }
    evidence.openPorts = openPorts;
    evidence.collectedAt = now;
    return evidence;
}

VerdictResult verdictOf(const IncomingTrafficEvidence& evidence, const InsightResult& insight)
{
    if (!insight)
        return std::unexpected(AnalysisFailure(insight.error()));
    const TrafficReply::Parsed reply = TrafficReply::parseResponse(insight->text);
    return IncomingTrafficVerdict{evidence, reply.summary, reply.actions, insight->model};
}

} // namespace

IncomingTrafficAnalyzer::IncomingTrafficAnalyzer()
    : IncomingTrafficAnalyzer(Sources{TriageAddress::publicIPv4Policy(), &ConnectionEnricher::shared(),
                                      &IPGeoResolver::shared(), &AnthropicClient::shared(), PortScan::probedPorts,
                                      systemClock()})
{
}

IncomingTrafficAnalyzer::IncomingTrafficAnalyzer(Sources sources)
    : m_sources(std::move(sources))
{
}

IncomingTrafficAnalyzer& IncomingTrafficAnalyzer::shared()
{
    static auto* const instance = new IncomingTrafficAnalyzer;
    return *instance;
}

QFuture<VerdictResult> IncomingTrafficAnalyzer::analyze(const QString& ip) const
{
    if (!m_sources.policy(ip))
        return readyFuture(VerdictResult(std::unexpected(AnalysisFailure(AnalyzerError::notAPublicIP))));
    const auto enrichments = m_sources.enricher->enrichments({ip});
    const auto geos = m_sources.geo->resolve({ip});
    const auto scan = PortScan::scanPorts(ip, m_sources.ports);
    AnthropicClient* chat = m_sources.chat;
    return whenAll(enrichments, geos, scan)
        .then(triageContext(),
              [ip, enrichments, geos, scan, chat, clock = m_sources.clock](auto) {
                  const IncomingTrafficEvidence evidence
                      = evidenceOf(ip, enrichments.result(), geos.result(), scan.result(), clock());
                  return chain(chat->complete(TrafficPrompt::systemPrompt(), TrafficPrompt::buildPrompt(evidence),
                                              AnthropicClient::opusModel.toString(), maxTokens))
                      .then(QtFuture::Launch::Sync,
                            [evidence](const InsightResult& insight) { return verdictOf(evidence, insight); });
              })
        .unwrap();
}

} // namespace kestrov
