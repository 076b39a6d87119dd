#pragma once

// How a board label lays out its text, whatever draws it: the Qt board and the Windows board
// measure with their own fonts and hand the measure in, so the rules are written once.

#include <functional>
#include <string>
#include <vector>

namespace board {

// The advance width in pixels of a UTF-8 text in the label's face at `pixelSize`.
using TextAdvance = std::function<int(const std::string& text, int pixelSize)>;

// The size a one-line text is drawn at: `pixelSize` when it is at most `room` wide (or there is
// no room bound, room <= 0), else the largest smaller size at which it is, down to one pixel,
// which draws something even where nothing fits. The pass's long figures are drawn smaller
// rather than under their unit caption.
int fittingPixelSize(const std::string& text, int pixelSize, int room, const TextAdvance& advance);

// Greedy breaking at blanks, as a word-wrapped desktop label does: a word that is wider than
// the whole width stands on a line of its own; blanks at the ends of a line take no room. A
// line break ("\n") starts a new line. `advance` measures at one size, the label's.
std::vector<std::string> wrapAtBlanks(const std::string& text, int width,
                                      const std::function<int(const std::string&)>& advance);

}  // namespace board
