#include "stats/two_decimal_text.h"

namespace stats {

std::string TwoDecimalText(std::string_view text) {
    std::string result;
    bool commaSeen = false;
    int counted = 0;  // the comma and the characters after it
    for (const char c : text) {
        result.push_back(c);
        if (c == ',') commaSeen = true;
        if (commaSeen && ++counted == 3) break;
    }
    return result;
}

}  // namespace stats
