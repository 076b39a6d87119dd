#pragma once

#include <stdexcept>
#include <string>

namespace dbf {

// Every failure of the table layer. what() is the text the operator is shown: either
// "<component>: <message>" (e.g. "TableUchet: Field 'COUNT' not found") or a short message
// followed by context lines, one per line (e.g. "Table does not exist.\nFile: /srv/41272026.dbf").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dbf
