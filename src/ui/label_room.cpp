#include "ui/label_room.h"

#include <algorithm>
#include <cstring>

namespace ui {
namespace {

// A panel's two bevel rings take one pixel each inside its right edge.
constexpr int kBevelWidth = 2;

// Beside, not above or below: the middle of `other`'s box lies within `label`'s rows.
bool besides(const board::layout::LabelSpec& label, const board::layout::LabelSpec& other) {
    const int middle = other.top + other.height / 2;
    return middle >= label.top && middle < label.top + label.height;
}

}  // namespace

int roomWidth(const board::layout::LabelSpec& label) {
    int right = board::layout::panelNamed(label.panel).width - kBevelWidth;
    for (const board::layout::LabelSpec& other : board::layout::boardLabels()) {
        if (&other == &label || std::strcmp(other.panel, label.panel) != 0) continue;
        if (other.left > label.left && besides(label, other)) right = std::min(right, other.left);
    }
    return right - label.left;
}

}  // namespace ui
