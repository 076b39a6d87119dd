#pragma once

namespace web {

// The name the service's journal lines begin with.
inline constexpr const char* kProgramName = "uchet-web";

}  // namespace web
