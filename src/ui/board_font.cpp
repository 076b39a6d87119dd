#include "ui/board_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QtEndian>

#include <cstdio>
#include <map>
#include <utility>

namespace ui {
namespace {

// Byte offsets of the fields the metric needs (OpenType 'OS/2' and 'head' tables).
constexpr qsizetype kOs2WinAscentOffset = 74;
constexpr qsizetype kOs2WinDescentOffset = 76;
constexpr qsizetype kHeadUnitsPerEmOffset = 18;

}  // namespace

LoadedFamily loadBoardFaces(const char* regularFile, const char* boldFile) {
    QString family;
    for (const char* file : {regularFile, boldFile}) {
        const int id = QFile::exists(file) ? QFontDatabase::addApplicationFont(file) : -1;
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        if (families.isEmpty()) {
            std::fprintf(stderr,
                         "uchet: warning: the Tahoma-metric font %s is missing or unreadable (package "
                         "fonts-wine); drawing the board in %s, whose sizes differ from the layout's\n",
                         file, kFallbackFamily);
            return {kFallbackFamily, false};
        }
        family = families.first();
    }
    return {family, true};
}

namespace {

const LoadedFamily& loadedFamily() {
    static const LoadedFamily kLoaded = loadBoardFaces(kTahomaRegularFile, kTahomaBoldFile);
    return kLoaded;
}

// Checks no bounds: the caller must know that offset + 2 bytes exist.
quint16 readU16(const QByteArray& table, qsizetype offset) {
    return qFromBigEndian<quint16>(table.constData() + offset);
}

// Half-up rounding of value * numerator / denominator, in integers.
int scaleRounded(int value, int numerator, int denominator) {
    // 35 * 3 / 2 = 52.5 gives (210 + 2) / 4 = 53, where plain division would give 52.
    return (2 * value * numerator + denominator) / (2 * denominator);
}

TextMetric measureMetric(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // A missing table comes back empty and fails here; the + 2 covers the whole 16-bit field.
    if (os2.size() >= kOs2WinDescentOffset + 2 && head.size() >= kHeadUnitsPerEmOffset + 2) {
        const int unitsPerEm = readU16(head, kHeadUnitsPerEmOffset);
        if (unitsPerEm > 0) {
            const int px = font.pixelSize();
            return {scaleRounded(px, readU16(os2, kOs2WinAscentOffset), unitsPerEm),
                    scaleRounded(px, readU16(os2, kOs2WinDescentOffset), unitsPerEm)};
        }
    }
    const QFontMetrics metrics(font);  // a face without the tables: Qt's own metric
    return {metrics.ascent(), metrics.descent()};
}

}  // namespace

QString boardFontFamily() { return loadedFamily().family; }
bool boardFontIsTahoma() { return loadedFamily().tahoma; }

QFont boardFont(int pixelSize, bool bold) {
    QFont font(boardFontFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setKerning(false);  // the layout's widths are plain sums of advances
    return font;
}

TextMetric classicMetric(const QFont& font) {
    static std::map<std::pair<int, bool>, TextMetric> cache;
    // The family is not in the key, so pass only fonts made by boardFont.
    const auto key = std::make_pair(font.pixelSize(), font.bold());
    auto found = cache.find(key);
    if (found == cache.end()) found = cache.emplace(key, measureMetric(font)).first;
    return found->second;
}

}  // namespace ui
