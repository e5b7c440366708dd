// The word flow: newest document, pandoc, then the HTML or markdown rewrite.
#include "host/host.h"
#include "intake/intake.h"
#include "intake/pandoc.h"
#include "intake/scan.h"
#include "rewrite/markdown.h"
#include "rewrite/rewrite.h"
#include "util/text.h"

namespace intake {

void intake_word(const app::RunSettings& settings, app::RunState& state) {
    const std::u16string name = find_newest_file(word_scan_rule(), settings, state);
    if (name.empty()) return;
    const std::u16string work_name = settings.markdown ? u"voxtrim.txt" : u"voxtrim.html";
    app::say(u"...converting " + name + u" to " + work_name + u" using pandoc.exe...");
    const std::u16string folder = util::folder_part(settings.source_path);
    const std::u16string document = folder + name;
    state.work_file = folder + work_name;

    // A working file from an earlier run must not pass for pandoc's output.
    host::delete_file(state.work_file);
    if (host::file_exists(state.work_file)) {
        app::say(u"...could not delete the old " + state.work_file + u"!");
        state.error = true;
        return;
    }
    host::run_program(settings.pandoc_path,
                      pandoc_arguments(state.work_file, document, settings.markdown,
                                       settings.html4, host::separator()),
                      u"", true);

    if (!host::file_exists(state.work_file)) {
        app::say(settings.markdown ? u"...pandoc could not create voxtrim.txtl!"
                                   : u"...pandoc could not create voxtrim.html!");
        state.error = true;
        return;
    }
    app::say(u"...processing...");
    if (settings.markdown) {
        rewrite::rewrite_markdown(settings, state);
    } else {
        rewrite::rewrite_html(settings, state);
    }
    app::say(u"...done");
}

}  // namespace intake
