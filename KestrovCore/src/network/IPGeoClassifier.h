#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// Where a remote IPv4 address lies, from a built-in table of address blocks; nothing is looked up
// over the network.
namespace IPGeoClassifier {

struct Geo {
    std::optional<QString> countryCode{};
    std::optional<QString> countryName{};
    QString label{};
    std::optional<double> lat{};
    std::optional<double> lon{};

    bool operator==(const Geo&) const = default;
};

// The same answer as classifyRemoteAddr, for code outside the collector.
Geo classify(QStringView endpoint);

} // namespace IPGeoClassifier

// The collector's own rules behind that classification. They are looser than the IPGeoEnricher
// rules on purpose: the candidate is not checked here, the table lookup rejects what does not read.

struct CIDRBlock {
    quint32 base = 0; // the block's address with the host bits cleared
    quint32 mask = 0;

    bool operator==(const CIDRBlock&) const = default;
};

// One block of the table and what an address inside it is.
struct CompiledGeoRow {
    CIDRBlock block{};
    IPGeoClassifier::Geo geo{};

    bool operator==(const CompiledGeoRow&) const = default;
};

// The IPv4 candidate of an endpoint: one leading '[' dropped, then the first non-empty piece between
// colons. Empty, "0.0.0.0" and "127.0.0.1" give none; an IPv6 address gives its first group.
std::optional<QString> geoCandidateIPv4(QStringView endpoint);

// Dotted text to its 32-bit value (first number most significant). Pieces that do not read as
// numbers are passed over; exactly four numbers of at most 255 are needed.
std::optional<quint32> ipv4ToUInt32(QStringView dotted);

// "a.b.c.d/prefix" (empty pieces around '/' dropped) to its block; none for anything else or a
// prefix above 32.
std::optional<CIDRBlock> compileCIDR(QStringView cidr);

// The block table, compiled once on first use, in table order.
const QList<CompiledGeoRow>& compiledCIDRs();

// The first table row that holds the endpoint's IPv4 address; "Unknown" without a readable IPv4
// candidate, "Public IP" for an address outside the table. Never fails.
IPGeoClassifier::Geo classifyRemoteAddr(QStringView endpoint);

} // namespace kestrov
