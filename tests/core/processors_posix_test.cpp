// Moving a thread off a processor leaves it free to run on every processor it was allowed before:
// a thread left held away from one would never use it again.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "core/processors.h"

namespace {

cpu_set_t allowedNow() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    return allowed;
}

TEST(Processors, AThreadMovedOffAProcessorMayRunOnEveryOneItMayRunOnAgain) {
    // On a thread of its own, as the history's second line runs: its affinity is its own.
    std::thread([] {
        const cpu_set_t before = allowedNow();
        for (const int processor : {uchet::currentProcessor(), -1, CPU_SETSIZE, CPU_SETSIZE + 5}) {
            uchet::moveOffProcessor(processor);
            const cpu_set_t after = allowedNow();
            EXPECT_TRUE(CPU_EQUAL(&before, &after)) << "after moving off processor " << processor;
        }
        EXPECT_GE(uchet::currentProcessor(), 0);
        EXPECT_EQ(static_cast<unsigned>(CPU_COUNT(&before)), uchet::processorsAllowed());
    }).join();
}

TEST(Processors, AThreadAllowedOneProcessorStaysOnIt) {
    std::thread([] {
        const cpu_set_t all = allowedNow();
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        uchet::moveOffProcessor(uchet::currentProcessor());
        const cpu_set_t after = allowedNow();
        EXPECT_TRUE(CPU_EQUAL(&one, &after));
        EXPECT_EQ(uchet::processorsAllowed(), 1u);
    }).join();
}

}  // namespace
