#include "app/settings.h"

#include "app/placeholders.h"
#include "app/program_places.h"
#include "host/host.h"
#include "intake/pandoc.h"
#include "util/text.h"

namespace app {

RunSettings default_settings() {
    RunSettings settings;
    settings.pandoc_path = expand_placeholders(default_pandoc_path(), false);
    settings.edge_path = default_edge_path();
    settings.pandoc_seconds =
        intake::pandoc_seconds_from(host::environment_variable(u"VOXTRIM_PANDOC_SECONDS"));
    settings.wake_on_events = host::environment_variable(u"VOXTRIM_POLL_ONLY") != u"1";
    return settings;
}

std::u16string pandoc_to_use(const RunSettings& s) {
    std::u16string pandoc = s.pandoc_path;
    if (!pandoc.empty() && host::is_separator(pandoc.back())) pandoc += pandoc_program_name();
    if (s.pandoc_given) return pandoc;
    const std::u16string found = first_existing(pandoc_places(system_places()));
    return found.empty() ? pandoc : found;
}

std::u16string edge_to_use(const RunSettings& s) {
    if (s.edge_given) return s.edge_path;
    const std::u16string found = first_existing(edge_places(system_places()));
    return found.empty() ? s.edge_path : found;
}

int scan_wait_ms(const RunSettings& settings) {
    return settings.scan_wait ? intake::scan_wait_ms_from(*settings.scan_wait)
                              : intake::default_scan_wait_ms;
}

rewrite::RewriteOptions rewrite_options(const RunSettings& settings,
                                        std::shared_ptr<const rewrite::Lexicon> lexicon) {
    rewrite::RewriteOptions options;
    options.use_markers = settings.use_markers;
    options.trigger = util::to_utf8(settings.trigger);
    options.emdash = settings.emdash;
    options.keephash = settings.keephash;
    options.lexicon = std::move(lexicon);
    return options;
}

intake::IntakeOptions intake_options(const RunSettings& settings, const std::u16string& pandoc,
                                     std::shared_ptr<const rewrite::Lexicon> lexicon) {
    intake::IntakeOptions options;
    options.source_path = settings.source_path;
    options.anytime = settings.anytime;
    options.scan = {scan_wait_ms(settings), settings.wake_on_events};
    options.cleanup = settings.cleanup;
    options.markdown = settings.markdown;
    options.html4 = settings.html4;
    options.pandoc_path = pandoc;
    options.pandoc_seconds = settings.pandoc_seconds;
    options.rewrite = rewrite_options(settings, std::move(lexicon));
    return options;
}

void RunReport::say(const std::u16string& line) {
    if (keep_) {
        keep_->push_back(line);
    } else {
        host::write_line(line);
    }
}

bool closing_wait_needed(const RunSettings& settings, bool failed) {
    // What a check says is read before the window closes.
    return settings.wait || ((failed || settings.check) && !settings.nowait);
}

// A console or a pipe waits only where someone sees the prompt: a hidden
// console (a keypad app's launch) or a pipe that its writer never closes
// would hang the caller for good. A file ends the read at its end.
bool closing_wait_possible(const host::StandardInput& input) {
    switch (input.kind) {
    case host::InputKind::console:
    case host::InputKind::pipe:
        return input.console_window && input.console_window_shown;
    case host::InputKind::disk_file:
        return true;
    case host::InputKind::none:
        break;
    }
    return false;
}

void closing_wait(const RunSettings& settings, bool failed, util::Reporter& report) {
    if (!closing_wait_needed(settings, failed)) return;
    // A wait that nobody can see or answer would hang the caller for good.
    if (!closing_wait_possible(host::standard_input())) return;
    report.say(u"...press [Enter] to continue");
    host::read_line();
}

}  // namespace app
