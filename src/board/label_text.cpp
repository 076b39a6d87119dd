#include "board/label_text.h"

namespace board {

int fittingPixelSize(const std::string& text, int pixelSize, int room, const TextAdvance& advance) {
    if (room <= 0 || advance(text, pixelSize) <= room) return pixelSize;
    for (int px = pixelSize - 1; px > 1; --px) {
        if (advance(text, px) <= room) return px;
    }
    return 1;
}

std::vector<std::string> wrapAtBlanks(const std::string& text, int width,
                                      const std::function<int(const std::string&)>& advance) {
    std::vector<std::string> lines;
    // Every paragraph has at least one line, an empty one included.
    std::vector<std::string> split;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        split.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& part : split) {
        std::string current;
        std::size_t at = 0;
        const std::size_t before = lines.size();
        while (at < part.size()) {
            if (part[at] == ' ') {
                ++at;
                continue;
            }
            std::size_t wordEnd = part.find(' ', at);
            if (wordEnd == std::string::npos) wordEnd = part.size();
            const std::string word = part.substr(at, wordEnd - at);
            at = wordEnd;
            const std::string candidate = current.empty() ? word : current + ' ' + word;
            if (current.empty() || advance(candidate) <= width) {
                current = candidate;
            } else {
                lines.push_back(current);
                current = word;
            }
        }
        if (!current.empty() || lines.size() == before) lines.push_back(current);
    }
    return lines;
}

}  // namespace board
