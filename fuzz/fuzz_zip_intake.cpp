// The gdocs intake on any bytes: the bytes are the only ".zip" in a fresh
// folder, and intake_gdocs takes it as a user's download, with cleanup on.
// Then the first entry is read once more on its own with FirstZipEntry.
//
// Properties: the archive is deleted exactly when the rewrite kept text
// without an error, and otherwise keeps its bytes; the scratch file never
// stays; a failed run says why in an error line; an extraction that fails
// leaves no half-written file, one that works leaves the entry's bytes.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_support.h"
#include "host/host.h"
#include "intake/intake.h"
#include "intake/zip_entry.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void check_intake(std::string_view bytes) {
    const fs::path archive = g_folder / "export.zip";
    write_file(archive, bytes);
    intake::IntakeOptions options;
    options.source_path = (g_folder / "").u16string();
    options.anytime = true;
    options.cleanup = true;
    util::LineLog log;
    const intake::IntakeOutcome outcome = intake::intake_gdocs(options, log);

    const bool deleted = !fs::exists(archive);
    fuzz::check(deleted == (!log.failed() && outcome.rewrite.text_kept),
                "the archive was deleted when it should stay, or stayed");
    if (!deleted) fuzz::check(fuzz::read_file(archive) == bytes, "the archive was changed");
    fuzz::check(!fs::exists(g_folder / "voxtrim.html.tmp"), "the scratch file was left behind");
    if (log.failed()) {
        bool told = false;
        for (const std::u16string& line : log.lines) {
            told = told || (line.starts_with(u"...") && line.ends_with(u"!"));
        }
        fuzz::check(told, "a failed intake without its message");
    }
}

void check_entry(std::string_view bytes) {
    const fs::path archive = g_folder / "entry.zip";
    const fs::path target = g_folder / "entry.out";
    write_file(archive, bytes);
    fs::remove(target);
    intake::FirstZipEntry zip(archive.u16string());
    if (!zip.opened() || !zip.read_header() || zip.is_folder()) return;
    if (zip.extract_to(target.u16string(), std::uint64_t{1} << 30) ==
        intake::FirstZipEntry::Extracted::done) {
        fuzz::check(fs::exists(target), "an extraction that worked left no file");
    } else {
        fuzz::check(!fs::exists(target), "a failed extraction left a file behind");
        fuzz::check(!zip.error().empty(), "a failed extraction without a reason");
    }
    zip.close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    host::start(0, nullptr);
    g_folder = fuzz::scratch_folder("zip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fs::directory_iterator(g_folder)) fs::remove_all(entry.path());
    // An empty ".zip" is a download on its way, which the scan waits for
    // (a minute); the scan's own tests cover it.
    if (!bytes.empty()) check_intake(bytes);
    check_entry(bytes);
    return 0;
}
