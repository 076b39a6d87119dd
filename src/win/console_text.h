#pragma once

// Where a GUI program's text goes. Started from a console (cmd, PowerShell) it has none of
// its own: it attaches to its parent's, so that `uchet.exe --check` prints there; started with
// its output redirected (a file, a pipe) it writes the bytes there; started from the desktop,
// with neither, the text is shown in a message box titled with the program's name.

#include <string>

namespace win {

// Attaches to the parent's console when the program has no standard handles of its own, and
// makes standard output and error write there. True when there is somewhere to write.
bool attachParentConsole();

// Writes UTF-8 text to standard output or error: through the wide console API to a console (so
// that Cyrillic reads right whatever the code page), as the bytes themselves to a file or a
// pipe. False when the handle is none.
bool writeStandardOutput(const std::string& text);
bool writeStandardError(const std::string& text);

// The text to standard output (or error), or else in a message box (an error box for errors).
void tell(const std::string& text, bool error);

}  // namespace win
