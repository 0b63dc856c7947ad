// A test whose tool or server is missing skips on a developer's machine that lacks it, but fails where the
// test command runs (it installs every one of them and sets YEAREND_REQUIRE_TOOLS): there a skip would pass
// a test that never ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define YEAREND_SKIP_WHEN_MISSING(why)                                                              \
  do {                                                                                              \
    if (std::getenv("YEAREND_REQUIRE_TOOLS")) FAIL() << (why) << " (the test command installs it)"; \
    GTEST_SKIP() << (why);                                                                          \
  } while (0)
