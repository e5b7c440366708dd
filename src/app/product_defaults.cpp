#include "app/product_defaults.h"

#include "host/host.h"

namespace app {

std::u16string pandoc_program_name() {
    return host::platform() == host::Platform::windows ? u"pandoc.exe" : u"pandoc";
}

std::u16string default_pandoc_path() {
    return host::platform() == host::Platform::windows ? u"~nearby~pandoc.exe" : u"/usr/bin/pandoc";
}

std::u16string default_edge_path() {
    return host::platform() == host::Platform::windows
               ? u"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"
               : u"/usr/bin/microsoft-edge";
}

}  // namespace app
