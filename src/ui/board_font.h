#pragma once

// The board's font: the layout is measured in Tahoma at 96 pixels per inch. Debian's fonts-wine
// ships a Tahoma-metric face in wine's own folder, where fontconfig does not look, so the board
// loads it itself; without it the board warns once on stderr and falls back to a common sans.

#include <QFont>
#include <QString>

namespace ui {

// Where the Tahoma-metric faces are looked for (regular, bold).
inline constexpr const char* kTahomaRegularFile = "/usr/share/wine/fonts/tahoma.ttf";
inline constexpr const char* kTahomaBoldFile = "/usr/share/wine/fonts/tahomabd.ttf";
inline constexpr const char* kFallbackFamily = "DejaVu Sans";

// Loads the regular and bold faces from their files and gives their family; when either is
// missing or unreadable, warns on stderr and gives kFallbackFamily. Needs a QGuiApplication.
struct LoadedFamily {
    QString family;
    bool tahoma = false;
};
LoadedFamily loadBoardFaces(const char* regularFile, const char* boldFile);

// The family the board draws with; loads the faces from the fonts-wine files on first use.
QString boardFontFamily();
// True when the Tahoma-metric faces were found.
bool boardFontIsTahoma();

// A face whose em is exactly pixelSize pixels.
QFont boardFont(int pixelSize, bool bold);

// The classic desktop text metric: ascent and descent from the OS/2 table's winAscent and
// winDescent, each scaled to the pixel size and rounded on its own. A line of text is
// ascent + descent high and its baseline lies ascent pixels below the line's top. Qt's own
// line height for this font equals the em, which would set every text 8 px too high at 35 px.
struct TextMetric {
    int ascent = 0;
    int descent = 0;
    int lineHeight() const { return ascent + descent; }
};
TextMetric classicMetric(const QFont& font);

}  // namespace ui
