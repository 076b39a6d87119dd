#pragma once

#include <QIcon>
#include <QImage>

namespace ui {

// The program's own icon, 32 x 32 in at most 16 colours.
QImage boardIconImage();
QIcon boardIcon();

}  // namespace ui
