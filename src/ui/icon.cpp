#include "ui/icon.h"

#include <QPixmap>

#include "board/uchet_icon.xpm"

namespace ui {

QImage boardIconImage() { return QImage(uchet_icon_xpm); }

QIcon boardIcon() { return QIcon(QPixmap::fromImage(boardIconImage())); }

}  // namespace ui
