#pragma once

#include "wire/WireEnum.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <expected>

namespace kestrov {

// The groups the local LLM gateway's models are shown in; the raw value is the group's title.
enum class GatewayModelGroup { quarn, ollama, anthropic };

template <>
struct EnumTable<GatewayModelGroup> {
    static constexpr std::array<EnumCase<GatewayModelGroup>, 3> cases{{
        {GatewayModelGroup::quarn, "Quarn GPU", "Quarn GPU"}, // served on the lab server's GPUs
        {GatewayModelGroup::ollama, "Local Ollama", "Local Ollama"}, // everything else
        {GatewayModelGroup::anthropic, "Anthropic", "Anthropic"}, // hosted models the gateway offers
    }};
};

inline size_t qHash(GatewayModelGroup group, size_t seed = 0)
{
    return ::qHash(static_cast<int>(group), seed);
}

// One model the gateway offers.
struct GatewayModel {
    QString id; // what a request to the gateway names
    GatewayModelGroup group = GatewayModelGroup::ollama;
    QString displayName;

    bool operator==(const GatewayModel&) const = default;
};

namespace GatewayModelList {

enum class ParseError { malformed };

QString description(ParseError error);

// The gateway's {"data":[{"id": ...}, ...]} answer as models in document order (duplicates stay),
// wildcard ids ("*" anywhere) left out. "claude-quarn-..." ids are the lab server's and show without
// their "claude-" prefix; the exact ids "opus4.8", "sonnet" and "haiku" are Anthropic's.
std::expected<QList<GatewayModel>, ParseError> parse(const QByteArray& data);

} // namespace GatewayModelList

} // namespace kestrov
