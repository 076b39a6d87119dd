// uchet-board-day DIR YYYY-MM-DD HH:MM: writes a demo day of both lines from 08:00 up to HH:MM
// into DIR, with the two reference tables (for the picture of the board in the docs).

#include <cstdio>
#include <exception>
#include <filesystem>

#include "demo_day.h"

int main(int argc, char** argv) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (argc != 4 || std::sscanf(argv[2], "%4d-%2d-%2d", &year, &month, &day) != 3 ||
        std::sscanf(argv[3], "%2d:%2d", &hour, &minute) != 2 || !uchet::CalendarDate::isValid(year, month, day)) {
        std::fputs("usage: uchet-board-day DIR YYYY-MM-DD HH:MM\n", stderr);
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        demoday::WriteDemoDay(argv[1], {year, month, day}, hour, minute);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "uchet-board-day: %s\n", error.what());
        return 1;
    }
    return 0;
}
