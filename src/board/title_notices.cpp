#include "board/title_notices.h"

namespace board {

TitleNotices::Shown TitleNotices::shown(const std::function<bool(const std::string&)>& fitsBox) {
    if (!on_ || notices_.empty()) return {caption_, false, false};
    std::string together;
    for (const std::string& notice : notices_) together += (together.empty() ? "" : "\n") + notice;
    if (fitsBox(together)) return {together, true, false};
    shownIndex_ %= notices_.size();
    return {notices_[shownIndex_], true, true};
}

}  // namespace board
