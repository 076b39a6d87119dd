// Writes the program's icon for the desktop's icon theme (run at build time): PNGs at the sizes
// desktops look for and a scalable SVG, all from the one 32 x 32 drawing (src/board/uchet_icon.xpm).
//
//   uchet-icon-files DIR    writes DIR/hicolor/NxN/apps/uchet.png and DIR/hicolor/scalable/apps/uchet.svg

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>

#include "ui/icon.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Whole multiples keep the drawing's pixels sharp; other sizes are filtered.
QImage scaled(const QImage& image, int size) {
    const bool multiple = size % image.width() == 0;
    return image.scaled(size, size, Qt::IgnoreAspectRatio,
                        multiple ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// The drawing as squares: one rectangle per run of equal pixels in a row, crisp at any size.
std::string svgOf(const QImage& image) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"" +
        std::to_string(image.width()) + "\" height=\"" + std::to_string(image.height()) + "\" viewBox=\"0 0 " +
        std::to_string(image.width()) + " " + std::to_string(image.height()) + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0) {
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                       std::to_string(end - x) + "\" height=\"1\" fill=\"" + QColor(colour).name().toStdString() +
                       "\"/>\n";
            }
            x = end;
        }
    }
    return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: uchet-icon-files DIR\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QImage icon = ui::boardIconImage().convertToFormat(QImage::Format_ARGB32);
    const QDir theme(QString::fromLocal8Bit(argv[1]) + "/hicolor");

    for (const int size : kSizes) {
        const QString dir = QString("%1x%1/apps").arg(size);
        if (!theme.mkpath(dir) || !scaled(icon, size).save(theme.filePath(dir + "/uchet.png"), "PNG")) {
            std::fprintf(stderr, "uchet-icon-files: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    QFile svg(theme.filePath("scalable/apps/uchet.svg"));
    const std::string text = svgOf(icon);
    if (!theme.mkpath("scalable/apps") || !svg.open(QIODevice::WriteOnly) ||
        svg.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        std::fputs("uchet-icon-files: cannot write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
