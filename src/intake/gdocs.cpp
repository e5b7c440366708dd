// The gdocs flow: newest archive, its first entry, the HTML rewrite, and the
// archive's clean-up.
#include "host/host.h"
#include "intake/intake.h"
#include "intake/scan.h"
#include "intake/zip_entry.h"
#include "rewrite/rewrite.h"
#include "util/text.h"

namespace intake {

namespace {

bool ends_with_html(const std::u16string& name) {
    return name.ends_with(u".html");  // letter case counts
}

void fail(app::RunState& state, const std::u16string& message) {
    app::say(message);
    state.error = true;
}

// Unpacks the archive's first entry into the working file. Anything that
// stops it is said and turns `error` on: the user's archive must never be
// taken as read (and later deleted) when its page did not arrive.
void unpack_first_entry(const std::u16string& archive_path, app::RunState& state) {
    FirstZipEntry zip(archive_path);
    if (!zip.opened()) {
        fail(state, u"...could not open archive " + archive_path + u": " + zip.error() + u"!");
        return;
    }
    if (!zip.read_header()) {
        fail(state, u"...could not read archive " + archive_path + u": " + zip.error() + u"!");
        return;
    }
    if (!ends_with_html(zip.name())) {
        fail(state, u"...first packed file " + zip.name() + u" has the wrong extension!");
        return;
    }
    app::say(u"...unpack " + zip.name() + u" to " + state.work_file);
    if (!zip.extract_to(state.work_file)) {
        fail(state, u"...could not unpack " + zip.name() + u" from " + archive_path + u": " +
                        zip.error() + u"!");
    }
}

}  // namespace

void intake_gdocs(const app::RunSettings& settings, app::RunState& state) {
    const std::u16string name = find_newest_file(gdocs_scan_rule(), settings, state);
    if (name.empty()) return;
    const std::u16string folder = util::folder_part(settings.source_path);
    const std::u16string archive_path = folder + name;
    state.work_file = folder + u"voxtrim.html";
    app::say(u"...found " + name);
    unpack_first_entry(archive_path, state);
    if (state.error) return;

    app::say(u"...processing...");
    rewrite::rewrite_html(settings, state);
    app::say(u"...done");

    if (!state.error && state.triggers_found && settings.cleanup) {
        app::say(u"...clean up - delete " + archive_path);
        host::delete_file(archive_path);
    }
}

}  // namespace intake
