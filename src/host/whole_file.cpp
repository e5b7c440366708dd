// Reading a whole file, and asking whether one may be made, through the
// host's own file calls, on every platform.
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

std::optional<FileRefusal> probe_file_creation(const std::u16string& name) {
    const bool was_there = file_kind(name) != FileKind::missing;
    const FileHandle file = create_for_writing(name);
    if (file == no_file) return file_refusal();
    // Closed without a write, a file that was there keeps its bytes.
    close_file(file);
    if (!was_there) delete_file(name);
    return std::nullopt;
}

}  // namespace host
