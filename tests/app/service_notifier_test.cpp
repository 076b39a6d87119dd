// The watchdog the board reads from the service manager's variables: a keep-alive only for the
// process they name, and a malformed value named in a warning rather than taken as no watchdog
// without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/service_notifier.h"

namespace {

TEST(WatchdogSetting, OnlyAWellFormedValueForThisProcessGivesAKeepAlive) {
    const struct {
        std::string usec, pid;
        long long keepAliveUsec;
        std::vector<std::string> warningStarts;
    } cases[] = {
        {"", "", 0, {}},
        {"30000000", "", 30000000, {}},
        {"30000000", "4242", 30000000, {}},
        {"30000000", "99", 0, {}},  // a parent's, inherited: not ours, and nothing wrong
        {"abc", "", 0, {"WATCHDOG_USEC 'abc' is not a positive whole number"}},
        {"0", "4242", 0, {"WATCHDOG_USEC '0' is not"}},
        {"-5", "", 0, {"WATCHDOG_USEC '-5' is not"}},
        {"30s", "", 0, {"WATCHDOG_USEC '30s' is not"}},
        {" 30000000", "", 0, {"WATCHDOG_USEC ' 30000000' is not"}},
        {"99999999999999999999", "", 0, {"WATCHDOG_USEC '99999999999999999999' is not"}},
        {"30000000", "42x", 30000000, {"WATCHDOG_PID '42x' is not a process id"}},
        {"abc", "0", 0, {"WATCHDOG_PID '0' is not", "WATCHDOG_USEC 'abc' is not"}},
    };
    for (const auto& c : cases) {
        const app::WatchdogSetting setting = app::readWatchdogSetting(c.usec, c.pid, 4242);
        EXPECT_EQ(setting.usec, c.keepAliveUsec) << c.usec << " / " << c.pid;
        ASSERT_EQ(setting.warnings.size(), c.warningStarts.size()) << c.usec << " / " << c.pid;
        for (std::size_t i = 0; i < c.warningStarts.size(); ++i) {
            EXPECT_TRUE(setting.warnings[i].starts_with(c.warningStarts[i])) << setting.warnings[i];
        }
    }
}

}  // namespace
