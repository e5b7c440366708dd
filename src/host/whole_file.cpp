// Reading a whole file through the host's own file calls, on every platform.
#include "host/host.h"

namespace host {

bool read_whole_file(const std::u16string& name, std::string& bytes) {
    bytes.clear();
    const FileHandle file = open_shared_for_reading(name);
    if (file == no_file) return false;
    char block[64 * 1024];
    std::int64_t got;
    while ((got = read_bytes(file, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    close_file(file);
    return got == 0;
}

}  // namespace host
