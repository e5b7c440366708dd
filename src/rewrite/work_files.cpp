#include "rewrite/work_files.h"

#include "host/host.h"

namespace rewrite {

std::u16string work_file_in(const std::u16string& folder, bool markdown) {
    return folder + std::u16string(markdown ? markdown_work_name : html_work_name);
}

std::u16string scratch_file_for(const std::u16string& work_file) { return work_file + u".tmp"; }

namespace {

// `from` on the reader, `to` created on the writer; says which one failed.
bool open_pass(ReaderSlot& in, const std::u16string& from, WriterSlot& out,
               const std::u16string& to, util::Reporter& report) {
    if (!in.open(from)) {
        report.fail(u"...cannot read " + from + u"!");
        return false;
    }
    if (!out.create(to)) {
        const host::FileRefusal refusal = host::file_refusal();
        report.fail(u"...cannot create " + to + u": " + refusal.reason + u"!");
        if (!refusal.advice.empty()) report.say(refusal.advice);
        return false;
    }
    return true;
}

// A pass that could not write all it had (the disk full): nothing
// half-written stays, neither the scratch file nor the working file.
void write_failed(const std::u16string& file, const std::u16string& work_file,
                  util::Reporter& report) {
    report.fail(u"...could not write " + file + u": " + host::write_error() + u"!");
    host::delete_file(scratch_file_for(work_file));
    host::delete_file(work_file);
}

}  // namespace

bool rewrite_through_scratch(const std::u16string& work_file, const Pass& first, const Pass& second,
                             util::Reporter& report) {
    const std::u16string scratch = scratch_file_for(work_file);
    ReaderSlot in;
    WriterSlot out;
    if (!open_pass(in, work_file, out, scratch, report)) return false;
    const bool go_on = first(in, out);
    in.close();
    if (!out.close()) {
        write_failed(scratch, work_file, report);
        return false;
    }
    if (go_on && open_pass(in, scratch, out, work_file, report)) {
        second(in, out);
        in.close();
        if (!out.close()) {
            write_failed(work_file, work_file, report);
            return go_on;
        }
    }
    host::delete_file(scratch);
    return go_on;
}

}  // namespace rewrite
