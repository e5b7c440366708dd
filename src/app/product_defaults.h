// The program's own defaults that differ between the platforms: where pandoc
// and the browser are looked for when the command line does not say.
#pragma once

#include <string>

namespace app {

// "pandoc.exe" or "pandoc": appended to a pandoc folder.
std::u16string pandoc_program_name();
// The default pandoc path before placeholder expansion: beside voxtrim.exe on
// Windows ("~nearby~"), a fixed path elsewhere.
std::u16string default_pandoc_path();
// The browser that -edge ~default~ starts.
std::u16string default_edge_path();

}  // namespace app
