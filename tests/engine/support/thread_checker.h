#pragma once
// ThreadSanitizer cannot follow a child forked from a process that has
// threads of its own once that child starts threads: it takes them for
// threads started twice and ends the child. Rows whose subject is such a
// child are skipped under it; elsewhere this does nothing.
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define TENVIK_SKIP_UNDER_THREAD_CHECKER() \
  GTEST_SKIP() << "ThreadSanitizer cannot follow threads in a child forked from a threaded process"
#else
#define TENVIK_SKIP_UNDER_THREAD_CHECKER() static_cast<void>(0)
#endif
