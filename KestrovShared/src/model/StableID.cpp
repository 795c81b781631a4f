#include "model/StableID.h"

#include <array>
#include <cstdint>

namespace kestrov::StableID {

QUuid uuid(const QString& key)
{
    constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
    constexpr std::uint64_t goldenRatio = 0x9e3779b97f4a7c15ULL;

    std::uint64_t h1 = fnvOffsetBasis;
    std::uint64_t h2 = goldenRatio;
    const QByteArray bytes = key.toUtf8();
    for (const char c : bytes) {
        const auto b = static_cast<std::uint64_t>(static_cast<unsigned char>(c));
        h1 = (h1 ^ b) * fnvPrime;
        h2 ^= goldenRatio + (h2 << 6) + (h2 >> 2) + b;
    }

    std::array<std::uint8_t, 16> raw{};
    for (int i = 0; i < 8; ++i) {
        raw[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h1 >> (56 - 8 * i));
        raw[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(h2 >> (56 - 8 * i));
    }
    raw[6] = static_cast<std::uint8_t>(0x50 | (raw[6] & 0x0F));
    raw[8] = static_cast<std::uint8_t>(0x80 | (raw[8] & 0x3F));

    return QUuid::fromRfc4122(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
}

} // namespace kestrov::StableID
