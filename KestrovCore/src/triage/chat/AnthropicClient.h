#pragma once

#include "time/Clock.h"
#include "triage/chat/AnthropicInsight.h"
#include "triage/chat/InsightError.h"
#include "triage/chat/OpenRouterKey.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

namespace kestrov {

using InsightResult = std::expected<AnthropicInsight, InsightFailure>;

// Sends one system prompt and one user prompt to the OpenRouter chat-completions service and
// answers with the first reply choice. Every call is independent: the key is looked up afresh, and
// nothing is kept between calls, so calls may overlap.
//
// The application wires in where the key the user saves in Settings lives once at start-up, before
// any triage call: AnthropicClient::setKeySources({secretStore, legacyPreference}). The preference
// reader must be safe to call from any thread; read the value through a QSettings made inside it.
class AnthropicClient {
public:
    // The model the traffic analyzer asks for.
    static constexpr QStringView opusModel = u"anthropic/claude-3.5-sonnet";

    // https://openrouter.ai/api/v1/chat/completions
    static QUrl defaultEndpoint();

    // The fixed endpoint and the key sources of setKeySources.
    AnthropicClient();
    // Tests point the client at a stand-in endpoint and give it its own key sources.
    AnthropicClient(QUrl endpoint, OpenRouterKeySources keys, Clock clock = systemClock());

    // The process-wide instance, made on first use and never destroyed.
    static AnthropicClient& shared();

    // Installs where the application keeps the user's saved key; the shared instance and
    // default-made clients look it up there on every call.
    static void setKeySources(OpenRouterKeySources sources);

    // The key as the default-made clients look it up (OpenRouterKey::lookUp); any thread. The
    // future always finishes with a value.
    static QFuture<std::optional<QString>> apiKey();

    // POSTs {"model", "max_tokens", "messages": [system, user]} with the key as a bearer token and
    // "X-Title: ORIV Danth", 30 s time-out. Only status 200 with choices[0].message.content as text
    // gives an insight; without a key nothing is sent. The future finishes with a value, off the
    // caller's thread; continue it with .then(context, ...).
    QFuture<InsightResult>
    complete(const QString& system, const QString& user, const QString& model, int maxTokens) const;

private:
    QUrl m_endpoint;
    std::optional<OpenRouterKeySources> m_keys; // none: those of setKeySources
    Clock m_clock;
};

} // namespace kestrov
