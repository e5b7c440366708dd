// The HTML rewrite: working file -> scratch file (typography), scratch file
// -> working file (paragraph filter), then the scratch file goes.
//
// The working file is never emptied unless its normalised copy is safely in
// the scratch file: when the working file cannot be read, or the scratch
// file cannot be created or written, the working file stays as it was.
#include "host/host.h"
#include "rewrite/html_passes.h"
#include "rewrite/rewrite.h"
#include "util/text.h"

namespace rewrite {

namespace {

void fail(app::RunState& state, std::u16string_view what, const std::u16string& path) {
    app::say(u"..." + std::u16string(what) + u" " + path + u"!");
    state.error = true;
}

bool normalize_into_scratch(const app::RunSettings& settings, app::RunState& state,
                            const std::u16string& work, const std::u16string& scratch) {
    ReaderSlot in;
    WriterSlot out;
    if (!in.open(work)) {
        fail(state, u"cannot read", work);
        return false;
    }
    if (!out.create(scratch)) {
        fail(state, u"cannot create", scratch);
        return false;
    }
    normalize_typography(in, out, settings.keephash);
    in.close();
    if (!out.close()) {
        fail(state, u"cannot write", scratch);
        host::delete_file(scratch);
        return false;
    }
    return true;
}

// Returns false when the scratch file must stay: it then holds the only
// complete copy of the document.
bool filter_into_work(const app::RunSettings& settings, app::RunState& state, RewriteState& rs,
                      const std::u16string& work, const std::u16string& scratch) {
    ReaderSlot in;
    WriterSlot out;
    if (!in.open(scratch)) {
        fail(state, u"cannot read", scratch);
        return true;
    }
    if (!out.create(work)) {
        fail(state, u"cannot create", work);
        return true;
    }
    filter_paragraphs(in, out, settings, state, rs);
    in.close();
    if (!out.close()) {
        fail(state, u"cannot write", work);
        return false;
    }
    return true;
}

void report(app::RunState& state, const RewriteState& rs) {
    if (!state.triggers_found) {
        app::say(u"...no triggers found!");
        state.error = true;
    } else if (rs.dash_count > 0) {
        app::say(u"..." + util::decimal(rs.dash_count) +
                 u" instances of '--' replaced With '&mdash'");
    }
}

}  // namespace

void rewrite_html(const app::RunSettings& settings, app::RunState& state) {
    state.in_section = false;
    RewriteState rs;
    const std::u16string& work = state.work_file;
    const std::u16string scratch = work + u".tmp";
    if (normalize_into_scratch(settings, state, work, scratch) &&
        filter_into_work(settings, state, rs, work, scratch)) {
        host::delete_file(scratch);
    }
    report(state, rs);
}

}  // namespace rewrite
