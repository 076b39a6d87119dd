#pragma once

#include <string>
#include <string_view>

namespace web {

// Text for an HTML element's content or a quoted attribute value: & < > " as references.
std::string htmlText(std::string_view text);
void appendHtmlText(std::string& out, std::string_view text);

}  // namespace web
