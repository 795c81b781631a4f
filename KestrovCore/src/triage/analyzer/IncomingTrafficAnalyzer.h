#pragma once

#include "time/Clock.h"
#include "triage/address/AddressPolicy.h"
#include "triage/analyzer/AnalyzerError.h"
#include "triage/analyzer/IncomingTrafficVerdict.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <expected>

namespace kestrov {

class AnthropicClient;
class ConnectionEnricher;
class IPGeoResolver;

using VerdictResult = std::expected<IncomingTrafficVerdict, AnalysisFailure>;

// Triages one inbound public IPv4 address seen on a lab server: gathers its reverse name and web
// answer, its country and network operator and a six-port scan side by side, asks the chat model for
// a verdict with that evidence, and reads the reply into a summary and suggested commands. It keeps
// nothing between calls, so analyses may overlap.
class IncomingTrafficAnalyzer {
public:
    // Where the evidence and the verdict come from. Tests pass their own policy, clients and ports.
    struct Sources {
        AddressPolicy policy;
        ConnectionEnricher* enricher;
        IPGeoResolver* geo;
        AnthropicClient* chat;
        QList<int> ports;
        Clock clock;
    };

    // The public-address policy, the shared clients and the six probed ports.
    IncomingTrafficAnalyzer();
    explicit IncomingTrafficAnalyzer(Sources sources);

    // The process-wide instance, made on first use and never destroyed.
    static IncomingTrafficAnalyzer& shared();

    // An address the policy refuses gives notAPublicIP at once, and nothing is looked up, probed or
    // sent. A chat failure ends the analysis with that failure. The future always finishes with a
    // value, off the caller's thread; continue it with .then(context, ...).
    QFuture<VerdictResult> analyze(const QString& ip) const;

    static constexpr int maxTokens = 600;

private:
    Sources m_sources;
};

} // namespace kestrov
