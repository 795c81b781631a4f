#pragma once

#include "secrets/KeychainPasswordStore.h"

#include <ostream>

// Readable test failures for the password store's answers (found by argument-dependent lookup).
namespace kestrov {

inline void PrintTo(const KeychainPasswordError& error, std::ostream* out)
{
    *out << description(error).toStdString();
}

inline void PrintTo(const PasswordRead& read, std::ostream* out)
{
    if (!read)
        PrintTo(read.error(), out);
    else if (!*read)
        *out << "(no password)";
    else
        *out << '"' << (*read)->toStdString() << '"';
}

inline void PrintTo(const PasswordChange& change, std::ostream* out)
{
    if (change)
        *out << "(done)";
    else
        PrintTo(change.error(), out);
}

} // namespace kestrov
