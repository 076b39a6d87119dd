# Writes the Debian copyright file (machine-readable format) from LICENSE, so that the package
# states exactly the licence the sources carry:
#   cmake -DLICENSE=... -DOUTPUT=... -P copyright.cmake
file(READ ${LICENSE} text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" holder_line "${text}")
set(holder ${CMAKE_MATCH_1})
# The licence's body: everything after the copyright line, each line indented, blank lines as " .".
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" body "${text}")
string(REGEX REPLACE "\n+$" "" body "${body}")
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
file(WRITE ${OUTPUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: uchet

Files: *
Copyright: ${holder}
License: Expat
 ${body}
")
