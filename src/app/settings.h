// What the command line asked for and what the run has found out so far.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "intake/intake.h"
#include "util/reporter.h"

namespace app {

using intake::SourceKind;

struct RunSettings {
    SourceKind source_kind = SourceKind::none;
    std::u16string source_path;  // file (html) or folder, expanded
    std::u16string pandoc_path;
    bool pandoc_given = false;  // named on the command line: never looked for elsewhere
    int pandoc_seconds = intake::default_pandoc_seconds;  // VOXTRIM_PANDOC_SECONDS
    std::u16string edge_path;
    bool edge_given = false;
    bool use_edge = false;
    bool read_aloud = false;  // press Edge's read-aloud key once its window is up
    bool use_markers = true;
    bool emdash = false;
    bool keephash = false;
    std::u16string trigger;  // as typed, never expanded
    bool anytime = false;
    bool cleanup = false;
    bool html4 = false;
    bool markdown = false;
    bool wait = false;
    bool nowait = false;
    std::int64_t mode = 0;  // accepted, without effect
    bool unread = false;    // accepted, without effect
    bool show_help = false;
    bool check = false;  // a dry run that tells what the run would find
    bool dash_required = false;
    bool use_lexicon = false;
    std::u16string lexicon_path;  // expanded
    // The lexicon as validation read it; null before, or when it failed.
    std::shared_ptr<const rewrite::Lexicon> lexicon;
};

struct RunState {
    bool error = false;  // only ever goes from off to on
    int exit_code = 1;   // 0 only once the browser window was seen
    bool triggers_found = false;
    bool window_found = false;
    std::u16string work_file;
};

// Fresh records with every default, the pandoc path included.
void set_defaults(RunSettings& settings, RunState& state);

// The pandoc a run uses: the path given (a folder gets the program name
// appended), or else the first of the places that the default stands for
// where one is found (program_places.h); the default itself when none is.
std::u16string pandoc_to_use(const RunSettings& settings);
// The same for the browser.
std::u16string edge_to_use(const RunSettings& settings);

// What each part of the run is asked to do, from the settings.
rewrite::RewriteOptions rewrite_options(const RunSettings& settings);
intake::IntakeOptions intake_options(const RunSettings& settings);

// The run's reporter: every line goes to the console, or into `keep` when
// one is given (tests), and every failure turns the run's `error` on.
class RunReport final : public util::Reporter {
public:
    explicit RunReport(RunState& state, std::vector<std::u16string>* keep = nullptr)
        : state_(state), keep_(keep) {}
    void say(const std::u16string& line) override;

private:
    void on_failure() override { state_.error = true; }
    RunState& state_;
    std::vector<std::u16string>* keep_;
};

// The last step of a run: waits for Enter when `wait` is on, or when the run
// failed or only checked (-check) and `nowait` is off.
bool closing_wait_needed(const RunSettings& settings, const RunState& state);
// Whether anyone could answer the wait: not on a console without a window
// (started hidden by a keypad app or with CREATE_NO_WINDOW), nor without
// any standard input at all. A file or pipe gets its line as always.
bool closing_wait_possible(const host::StandardInput& input);
void closing_wait(const RunSettings& settings, const RunState& state, util::Reporter& report);

}  // namespace app
