#pragma once

#include <stdexcept>
#include <string>

namespace uchet {

// A date or time text that cannot be read. Its message is what the operator sees.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace uchet
