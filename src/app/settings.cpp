#include "app/settings.h"

#include "app/hints.h"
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
    options.keep_accent = settings.keep_accent;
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

std::u16string source_option(SourceKind kind) {
    switch (kind) {
    case SourceKind::html:
        return u"html";
    case SourceKind::gdocs:
        return u"gdocs";
    case SourceKind::word:
        return u"word";
    case SourceKind::doc:
        return u"doc";
    case SourceKind::none:
        break;
    }
    return {};
}

void RunReport::say(const std::u16string& line) {
    last_line_ = line;
    if (keep_) {
        keep_->push_back(line);
    } else {
        host::write_line(line);
    }
}

void RunReport::on_failure() {
    if (check_explains(last_line_, failures_ == 0)) check_explains_ = true;
    ++failures_;
    failure_lines_.push_back(last_line_);
}

bool started_by_double_click(std::size_t parameters, int console_processes) {
    return parameters == 0 && console_processes == 1;
}

bool closing_wait_needed(const RunSettings& settings, bool failed, bool double_clicked) {
    // What a check says is read before the window closes.
    return settings.wait || double_clicked || ((failed || settings.check) && !settings.nowait);
}

EnterFrom closing_wait_from(const host::StandardInput& input) {
    const bool shown = input.console_window && input.console_window_shown;
    switch (input.kind) {
    case host::InputKind::disk_file:
        return EnterFrom::input;
    case host::InputKind::console:
        return shown ? EnterFrom::input : EnterFrom::nowhere;
    case host::InputKind::pipe:
        return shown ? EnterFrom::console_or_input : EnterFrom::nowhere;
    case host::InputKind::none:
        return shown ? EnterFrom::console : EnterFrom::nowhere;
    }
    return EnterFrom::nowhere;
}

bool closing_wait_possible(const host::StandardInput& input) {
    return closing_wait_from(input) != EnterFrom::nowhere;
}

std::vector<std::u16string> closing_wait_console_lines(const host::StandardInput& input,
                                                       const std::vector<std::u16string>& failures,
                                                       const std::u16string& prompt) {
    const EnterFrom from = closing_wait_from(input);
    const bool reads_console = from == EnterFrom::console || from == EnterFrom::console_or_input ||
                               (from == EnterFrom::input && input.kind == host::InputKind::console);
    if (!reads_console) return {};
    std::vector<std::u16string> lines = failures;
    lines.push_back(prompt);
    return lines;
}

void closing_wait(const RunSettings& settings, bool failed, RunReport& report,
                  bool double_clicked) {
    if (!closing_wait_needed(settings, failed, double_clicked)) return;
    const host::StandardInput input = host::standard_input();
    const EnterFrom from = closing_wait_from(input);
    // A wait that nobody can see or answer would hang the caller for good.
    if (from == EnterFrom::nowhere) return;
    // QuickEdit is the console's own again: the messages may be selected.
    host::restore_console_mode();
    const std::u16string prompt = u"...press [Enter] to continue";
    report.say(prompt);
    for (const std::u16string& line :
         closing_wait_console_lines(input, report.failure_lines(), prompt)) {
        host::show_in_console(line);
    }
    if (from == EnterFrom::input) {
        host::read_line();
        return;
    }
    host::read_console_enter(from == EnterFrom::console_or_input);
}

}  // namespace app
