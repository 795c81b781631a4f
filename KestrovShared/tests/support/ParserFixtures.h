#pragma once

#include <QString>

namespace kestrov::test {

// tests/data/parsers/<name> as UTF-8 text; records a test failure and gives "" when it cannot be read.
QString parserFixture(const char* name);

// A file of this machine (/proc, /sys) as text, or "" when it cannot be read.
QString machineFile(const QString& path);

// The standard output of `sh -c command` on this machine; records a test failure when it does not run.
QString shellOutput(const QString& command);

} // namespace kestrov::test
