// Where voxtrim looks for pandoc and the browser when the command line
// leaves them at their defaults: first the documented place, then where
// their installers put them, then the folders of PATH.
#pragma once

#include <string>
#include <vector>

namespace app {

// The documented places, which differ between the platforms.
// "pandoc.exe" or "pandoc": appended to a pandoc folder.
std::u16string pandoc_program_name();
// The default pandoc path before placeholder expansion: beside voxtrim.exe on
// Windows ("~nearby~"), a fixed path elsewhere.
std::u16string default_pandoc_path();
// The browser that -edge ~default~ names.
std::u16string default_edge_path();

// What the system tells about the places, fetched by system_places().
struct PlaceFacts {
    bool windows = false;
    std::u16string pandoc_default;             // the documented pandoc, placeholders expanded
    std::u16string edge_default;               // the documented browser
    std::u16string local_app_data;             // %LOCALAPPDATA%, with or without its separator
    std::u16string program_files;              // %ProgramFiles%
    std::u16string registered_edge;            // the App Paths entry for msedge.exe
    std::vector<std::u16string> path_folders;  // each ending in its separator
};

PlaceFacts system_places();

// The candidates in the order they are tried, the documented one first;
// places whose variable is not set are left out.
//   Windows pandoc: beside voxtrim.exe, %LOCALAPPDATA%\Pandoc\pandoc.exe,
//     %ProgramFiles%\Pandoc\pandoc.exe, pandoc.exe in each PATH folder.
//   Linux pandoc: /usr/bin/pandoc, pandoc in each PATH folder.
//   Windows browser: the documented path, the App Paths entry,
//     %ProgramFiles%\Microsoft\Edge\Application\msedge.exe.
//   Linux browser: /usr/bin/microsoft-edge, microsoft-edge-stable, then
//     microsoft-edge, in the PATH folders.
std::vector<std::u16string> pandoc_places(const PlaceFacts& facts);
std::vector<std::u16string> edge_places(const PlaceFacts& facts);

// Every place where pandoc was looked for, as one line that follows
// "...pandoc not found at ...!": "...looked for pandoc in: A; B; C".
std::u16string places_line(const std::u16string& program,
                           const std::vector<std::u16string>& places);
std::u16string pandoc_places_line();

// The first place that holds a file (a folder of that name does not
// count); empty when there is none.
std::u16string first_existing(const std::vector<std::u16string>& places);

}  // namespace app
