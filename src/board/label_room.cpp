#include "board/label_room.h"

#include <algorithm>
#include <cstring>

namespace board::layout {
namespace {

// A panel's two bevel rings take one pixel each inside its right edge.
constexpr int kBevelWidth = 2;

// Beside, not above or below: the middle of `other`'s box lies within `label`'s rows.
bool besides(const LabelSpec& label, const LabelSpec& other) {
    const int middle = other.top + other.height / 2;
    return middle >= label.top && middle < label.top + label.height;
}

}  // namespace

int roomWidth(const LabelSpec& label) {
    int right = panelNamed(label.panel).width - kBevelWidth;
    for (const LabelSpec& other : boardLabels()) {
        if (&other == &label || std::strcmp(other.panel, label.panel) != 0) continue;
        if (other.left > label.left && besides(label, other)) right = std::min(right, other.left);
    }
    return right - label.left;
}

}  // namespace board::layout
