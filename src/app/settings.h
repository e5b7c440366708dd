// What the command line asked for, and the plan a run is carried out by.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "intake/intake.h"
#include "util/reporter.h"

namespace app {

using intake::SourceKind;

// What the command line said, placeholders expanded; never changed once
// parsed.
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
    // é stays as written on the HTML route; triggers and the lexicon still
    // take é and e alike.
    bool keep_accent = false;
    bool changed = false;    // read only what changed since the last reading
    bool forget = false;     // the memories of the source's documents go first
    std::u16string trigger;  // as typed, never expanded
    bool anytime = false;
    std::optional<std::u16string> scan_wait;  // -scanwait as typed
    // Waits between looks end early at a change in the folder or on the
    // desktop; VOXTRIM_POLL_ONLY=1 turns that off (the benchmarks compare).
    bool wake_on_events = true;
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
};

// The option that names a source of this kind, without its "-" ("gdocs");
// empty for none.
std::u16string source_option(SourceKind kind);

// Settings with every default, the pandoc path and its time limit included.
RunSettings default_settings();

// What a run does, prepared from settings that passed validation: the
// source's flow with its options (pandoc found, the lexicon read), and the
// browser hand-off after it.
struct RunPlan {
    SourceKind source_kind = SourceKind::none;
    intake::IntakeOptions intake;
    bool hand_off = false;   // -edge: the browser is started on the working file
    std::u16string browser;  // found as edge_to_use finds it
    bool read_aloud = false;
    bool window_events = true;  // the browser's window is waited for at window events too
};

// The pandoc a run uses: the path given (a folder gets the program name
// appended), or else the first of the places that the default stands for
// where one is found (program_places.h); the default itself when none is.
std::u16string pandoc_to_use(const RunSettings& settings);
// The same for the browser.
std::u16string edge_to_use(const RunSettings& settings);

// The scan's time in milliseconds: -scanwait's, the default without it, -1
// when its value is no number of seconds from 1 to 120.
int scan_wait_ms(const RunSettings& settings);

// What each part of the run is asked to do, from the settings; the
// lexicon is the one preparation read.
rewrite::RewriteOptions rewrite_options(const RunSettings& settings,
                                        std::shared_ptr<const rewrite::Lexicon> lexicon);
intake::IntakeOptions intake_options(const RunSettings& settings, const std::u16string& pandoc,
                                     std::shared_ptr<const rewrite::Lexicon> lexicon);

// The run's reporter: every line goes to the console, or into `keep` when
// one is given (tests). Its failure mark is the run's one failure flag.
class RunReport final : public util::Reporter {
public:
    explicit RunReport(std::vector<std::u16string>* keep = nullptr) : keep_(keep) {}
    void say(const std::u16string& line) override;
    // Whether the first failure was one that -check explains (hints.h).
    bool check_explains_failure() const { return check_explains_; }
    // The failure lines said so far, in order.
    const std::vector<std::u16string>& failure_lines() const { return failure_lines_; }

protected:
    void on_failure() override;

private:
    std::vector<std::u16string>* keep_;
    std::u16string last_line_;
    bool check_explains_ = false;
    int failures_ = 0;
    std::vector<std::u16string> failure_lines_;
};

// Started from Explorer by a double-click: no parameters, and the console
// is voxtrim's own (the only process in it). From a console window or a
// batch file, another process (cmd) shares it.
bool started_by_double_click(std::size_t parameters, int console_processes);

// The last step of a run: waits for Enter when `wait` is on, or when the run
// failed or only checked (-check) and `nowait` is off, or when a double-click
// showed the help (the window would flash away).
bool closing_wait_needed(const RunSettings& settings, bool failed, bool double_clicked = false);

// Where the wait's Enter comes from, if anywhere.
enum class EnterFrom {
    nowhere,           // nobody could answer: no wait
    input,             // standard input: a shown console, or a file (<nul)
    console,           // the shown console window, there being no input
    console_or_input,  // a pipe behind a shown console: whichever answers
};
// Only a shown console window (judged by its root owner) is answered: a
// hidden one (a keypad app's SW_HIDE) or none (CREATE_NO_WINDOW) would hang
// the caller for good. A pipe behind a shown console is not waited on alone
// (a launcher may hold it open and never write), but with the console; a
// line or its end on it still ends the wait (echo.|). A file ends the read
// at its end.
EnterFrom closing_wait_from(const host::StandardInput& input);
// Whether anyone could answer the wait.
bool closing_wait_possible(const host::StandardInput& input);
// What the console window itself is also shown (host::show_in_console,
// which passes over a standard output that is the console): where the
// wait reads the console, standard output may be a file or a launcher's
// pipe (a batch file's "> log.txt") and the window would stay blank while
// it waits, so the run's failure lines and then the prompt; nothing where
// the wait reads other input (a file, <nul), or none.
std::vector<std::u16string> closing_wait_console_lines(const host::StandardInput& input,
                                                       const std::vector<std::u16string>& failures,
                                                       const std::u16string& prompt);
void closing_wait(const RunSettings& settings, bool failed, RunReport& report,
                  bool double_clicked = false);

}  // namespace app
