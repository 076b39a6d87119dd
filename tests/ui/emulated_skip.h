#pragma once

#include <gtest/gtest.h>

// A test build run under qemu-user (a cross build's ctest): the tests that start the board's own
// programs (its probe, uchet-snapshot) and the demo logger are skipped there, saying why. They
// started them through QProcess, whose clone flags qemu 7.2 refuses; they now start them as
// every test does (run_program.h), which other tests do under qemu, but the board's children
// have not been run there yet: on the device itself they run.
#ifdef UCHET_TESTS_EMULATED
#define SKIP_BOARD_CHILDREN_UNDER_EMULATION() \
    GTEST_SKIP() << "run under " UCHET_TESTS_EMULATED ", where the board's child programs are not checked yet"
#else
#define SKIP_BOARD_CHILDREN_UNDER_EMULATION() static_cast<void>(0)
#endif
