#pragma once

#include <QStringView>

#include <array>
#include <optional>

namespace kestrov {

// The text readings shared by the address rules, so that the endpoint helpers, the public-address
// test, the block table and the threat score read an address the same way. A number reading takes
// an optional '+' or '-' and at least one digit and nothing else, and the value must fit the
// unsigned type: "-0" reads as 0, "-1" does not read.
namespace AddressText {

// The first non-empty piece between separators, or the empty text.
QStringView firstPiece(QStringView text, QChar separator);

// The first non-empty piece between colons read as a hexadecimal group: how an IPv6 host shows its
// link-local, unique-local and multicast prefixes.
std::optional<quint16> firstGroupHex16(QStringView host);

std::optional<quint32> readDecimal32(QStringView text);

// Exactly four non-empty pieces between dots, each reading as a number of at most maxValue; one
// piece that does not read spoils the text. Empty pieces are passed over, so "1..2.3.4" has four.
std::optional<std::array<quint32, 4>> strictOctets(QStringView text, quint32 maxValue);

// The dotted numbers of a text: pieces that are empty or do not read as 32-bit numbers are passed
// over, so "a.1.2.3.4" gives 1, 2, 3, 4. Exactly four read numbers give them; fewer or more give none.
// The numbers are not limited to 255.
std::optional<std::array<quint32, 4>> numericOctets(QStringView text);

// The four numbers of an IPv4 address as the block table and the public-address test read dotted
// text: the numbers of numericOctets, each at most 255; none otherwise.
std::optional<std::array<quint32, 4>> ipv4Octets(QStringView text);

// The IPv4 ranges that are never a public host, judged from the first two numbers: this network,
// private, shared (carrier-grade NAT), loopback, link-local, multicast and reserved.
bool isSpecialIPv4(quint32 first, quint32 second);

} // namespace AddressText

} // namespace kestrov
