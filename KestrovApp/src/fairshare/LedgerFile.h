#pragma once

#include "fairshare/LedgerDocument.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace kestrov {

// The fair-share ledger file, ~/.kestrov/fairshare-ledger.json: one JSON object with the keys
// "entries", "buckets", "lastUpdated" and "pollIntervalSeconds", written compact with every object's
// keys in field order, and every date a number of seconds since 2001-01-01 UTC. Reading is strict:
// every key is required in every object and must hold a value of its type, or the whole file is
// refused; other keys are ignored. No state: the functions may run on any thread.
namespace LedgerFile {

// Seven days of credits for ten busy users is a few hundred megabytes.
inline constexpr qint64 maxBytes = qint64(1) << 30;

// ~/.kestrov/fairshare-ledger.json, with ~ the current home folder ($HOME). Touches no file.
QString defaultPath();

// The file's text; fails, naming the field, when a number is no finite value (JSON has none).
std::expected<QByteArray, QString> encode(const LedgerDocument& document);

// The document in `text`; the error says what is missing or wrong, and where.
std::expected<LedgerDocument, QString> decode(const QByteArray& text);

// The document in the file at `path`; none when there is no file. The error names the file.
std::expected<std::optional<LedgerDocument>, QString> read(const QString& path);

// Replaces the file in one step (folder 0700, file 0600); the old file stays on any failure.
std::expected<void, QString> write(const LedgerDocument& document, const QString& path);

} // namespace LedgerFile

} // namespace kestrov
