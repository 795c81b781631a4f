#pragma once

#include <QHashFunctions>
#include <QStringList>

#include <initializer_list>

namespace kestrov {

// What a server's telemetry agent may expose over its loopback interface, as a bit set. Any raw value is a
// set: bits outside the four members travel along untouched, so a newer agent's capabilities survive an
// older program reading and writing them.
class AgentCapability {
public:
    constexpr AgentCapability() = default;
    constexpr explicit AgentCapability(qint64 rawValue)
        : m_raw(rawValue)
    {
    }
    constexpr AgentCapability(std::initializer_list<AgentCapability> members)
    {
        for (const AgentCapability member : members)
            m_raw |= member.m_raw;
    }

    static const AgentCapability gpuTelemetry;
    static const AgentCapability processTable;
    static const AgentCapability usageSummaries;
    static const AgentCapability logTail;
    static const AgentCapability recommended;
    static const AgentCapability all;

    // The set named by the server record's identifiers; an empty list, or one that names no member, is
    // `recommended`.
    static AgentCapability fromIdentifiers(const QStringList& identifiers);
    // The members' identifiers in member order; bits outside the members name nothing.
    QStringList identifiers() const;

    constexpr qint64 rawValue() const { return m_raw; }
    constexpr bool isEmpty() const { return m_raw == 0; }
    constexpr bool contains(AgentCapability other) const { return (m_raw & other.m_raw) == other.m_raw; }
    constexpr bool isSubset(AgentCapability of) const { return (m_raw & ~of.m_raw) == 0; }
    constexpr bool isDisjoint(AgentCapability with) const { return (m_raw & with.m_raw) == 0; }

    // Each reports whether the member was in the set before.
    bool insert(AgentCapability member);
    bool remove(AgentCapability member);
    // Removes the member when present, inserts it otherwise.
    void toggle(AgentCapability member);

    constexpr AgentCapability operator|(AgentCapability other) const { return AgentCapability(m_raw | other.m_raw); }
    constexpr AgentCapability operator&(AgentCapability other) const { return AgentCapability(m_raw & other.m_raw); }
    constexpr AgentCapability operator^(AgentCapability other) const { return AgentCapability(m_raw ^ other.m_raw); }
    constexpr AgentCapability subtracting(AgentCapability other) const { return AgentCapability(m_raw & ~other.m_raw); }

    constexpr bool operator==(const AgentCapability&) const = default;

private:
    qint64 m_raw = 0;
};

inline constexpr AgentCapability AgentCapability::gpuTelemetry(qint64{1});
inline constexpr AgentCapability AgentCapability::processTable(qint64{2});
inline constexpr AgentCapability AgentCapability::usageSummaries(qint64{4});
inline constexpr AgentCapability AgentCapability::logTail(qint64{8});
inline constexpr AgentCapability AgentCapability::recommended(qint64{7});
inline constexpr AgentCapability AgentCapability::all(qint64{15});

inline size_t qHash(AgentCapability capability, size_t seed = 0)
{
    return ::qHash(capability.rawValue(), seed);
}

} // namespace kestrov
