#pragma once

#include <gtest/gtest.h>

// A test build run under qemu-user (a cross build's ctest): qemu 7.2 refuses the clone flags
// with which QProcess starts a child, so tests that start one from Qt are skipped there, saying
// why; on the device itself they run.
#ifdef UCHET_TESTS_EMULATED
#define SKIP_WITHOUT_QT_CHILD_PROCESSES() \
    GTEST_SKIP() << "run under " UCHET_TESTS_EMULATED ", which cannot start QProcess children (Qt's clone flags)"
#else
#define SKIP_WITHOUT_QT_CHILD_PROCESSES() static_cast<void>(0)
#endif
