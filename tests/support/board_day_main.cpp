// uchet-board-day DIR YYYY-MM-DD HH:MM: writes a demo day of both lines from 08:00 up to HH:MM
// into DIR, with the two reference tables (for the picture of the board in the docs).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "demo_day.h"
#include "core/instant_text.h"

int main(int argc, char** argv) {
    const std::optional<uchet::LocalDateTime> until =
        argc == 4 ? uchet::readInstant(std::string(argv[2]) + " " + argv[3] + ":00") : std::nullopt;
    if (!until) {
        std::fputs("usage: uchet-board-day DIR YYYY-MM-DD HH:MM\n", stderr);
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        demoday::writeDemoDay(argv[1], until->date, until->time.hour, until->time.minute);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "uchet-board-day: %s\n", error.what());
        return 1;
    }
    return 0;
}
