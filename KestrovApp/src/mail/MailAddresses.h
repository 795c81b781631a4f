#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace kestrov {

// Mail addresses as a person types a list of them: "ana@lab.example, Bo Li <bo@lab.example>, "Doe, Ana"
// <doe@lab.example>". Entries are cut at the commas that separate them, never at one inside a quoted display name,
// angle brackets or a comment. An entry is a bare address or a display name (words or a quoted string) followed
// by the address in angle brackets; the address is a dot-atom local part, "@", and a domain of dot-separated
// labels. What the agent is handed is the address alone: a display name never reaches it.
//
// A control character (a line break, NUL, ...) is never part of an address: handed on, it could end a mail header
// and start another.
namespace MailAddresses {

// The entries of `text`, cut at the separating commas, each trimmed of spaces and tabs; empty ones dropped.
QStringList entries(QStringView text);

// The address of one entry, or why it has none, in words a person reads next to the field.
std::expected<QString, QString> address(QStringView entry);

// Every entry's address, in order (repeats kept), or the first fault found: a control character anywhere in the
// text, or an entry that is no address. An empty text gives no address.
std::expected<QStringList, QString> parse(QStringView text);

// What a stored list gives when it is read for a mail: each entry trimmed of blanks and line breaks at its ends,
// the addresses of those that are one, and nothing of those that are not.
QStringList validAddresses(QStringView text);

} // namespace MailAddresses

} // namespace kestrov
