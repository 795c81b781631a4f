#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace kestrov::test {

// A test that needs a fresh process (a first launch, a restart, a once-per-process probe) starts this test
// executable again in a named role. Roles are registered with KESTROV_CHILD_ROLE and run after the
// QApplication exists, instead of the tests.

using ChildRole = int (*)();

bool registerChildRole(const char* name, ChildRole role);

// The role's exit code when the command line asks for one ("--child-role NAME"); none otherwise.
std::optional<int> runChildRoleIfAsked(int argc, char** argv);

struct ChildResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output; // standard output
};

// Runs this executable (or `program`, another path to it) in `role` with `environment` and waits for it (30 s
// at most).
ChildResult runChild(const char* role, const QProcessEnvironment& environment, const QString& program = {});

} // namespace kestrov::test

#define KESTROV_CHILD_ROLE(name)                                                                                       \
    static int name##ChildRole();                                                                                      \
    [[maybe_unused]] static const bool name##ChildRoleRegistered                                                       \
        = ::kestrov::test::registerChildRole(#name, &name##ChildRole);                                                 \
    static int name##ChildRole()
