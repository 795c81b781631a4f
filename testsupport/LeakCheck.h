#pragma once

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kestrov::test {

// Under LeakSanitizer, looks for leaks now rather than at exit. At exit the program's threads are
// ending (Qt's threads are detached, so a stopped one may still be on its way out after its wait()
// returned), and the sanitizer's tracer can crash on a thread half gone. Here they all wait idle.
// Whatever the statics still hold is reachable, as it would be at exit. A run that only lists the
// tests (the build does, to register them) keeps the check at exit.
inline void checkLeaksBeforeExit()
{
#if defined(__SANITIZE_ADDRESS__)
    if (!GTEST_FLAG_GET(list_tests))
        __lsan_do_leak_check();
#endif
}

} // namespace kestrov::test
