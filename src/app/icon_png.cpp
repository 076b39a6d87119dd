// Writes the program's icon as a PNG for the desktop's icon theme (run at build time).

#include <QGuiApplication>

#include <cstdio>

#include "ui/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: uchet-icon-png OUT.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return ui::boardIconImage().save(argv[1], "PNG") ? 0 : 1;
}
