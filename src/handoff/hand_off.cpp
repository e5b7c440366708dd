#include "handoff/hand_off.h"

#include <algorithm>
#include <optional>

#include "handoff/window_search.h"
#include "util/text.h"
#include "util/time_budget.h"

namespace handoff {

namespace {

bool is_absolute(const std::u16string& path) {
    if (!path.empty() && host::is_separator(path[0])) return true;
    // A drive letter, on the platform whose folders end in a backslash.
    return host::separator() == u'\\' && path.size() >= 2 && path[1] == u':';
}

// The browser starts in the working file's folder, so a name relative to
// ours would point elsewhere for it.
std::u16string full_path(const std::u16string& path) {
    return is_absolute(path) ? path : host::current_folder() + path;
}

// The browser as the hand-off gets to know it.
struct Browser {
    BrowserIdentity identity;
    host::ProcessHandle process = host::no_process;  // held while it runs
};

bool is_html_page(const std::u16string& page) {
    const std::u16string name = host::to_lower(page);
    return name.ends_with(u".html") || name.ends_with(u".htm");
}

// A browser shows a page without a title, and any other file, by its name.
std::u16string shown_title(const std::u16string& page, const HandOffServices& services) {
    return is_html_page(page) ? services.page_title(page) : std::u16string();
}

Browser browser_before_start(const std::u16string& program, const std::u16string& page,
                             const HandOffServices& services) {
    Browser browser;
    browser.identity.programs = {program};
    // Image names go by file name on the platform whose folders end in a
    // backslash (see ProgramNaming).
    browser.identity.naming =
        host::separator() == u'\\' ? ProgramNaming::file_name : ProgramNaming::whole_path;
    browser.identity.page_title = shown_title(page, services);
    return browser;
}

// Notes what the started program runs now; false once it has ended. The
// latest is the browser: a wrapper script execs it, never the other way.
bool note_program(Browser& browser, const HandOffServices& services) {
    if (browser.process == host::no_process) return false;
    const std::u16string program = services.running_program(browser.process);
    if (program.empty()) {
        services.let_go(browser.process);
        browser.process = host::no_process;
        return false;
    }
    browser.identity.programs.resize(1);
    browser.identity.programs.push_back(program);
    return true;
}

// A wait before a look at the desktop, at most `ms`, spent watching the
// started program while it runs; a window that changes ends it early.
void pause_watching(Browser& browser, int ms, const HandOffServices& services) {
    const util::TimeBudget pause{services.now_ms(), ms};
    while (!pause.spent(services.now_ms()) && note_program(browser, services)) {
        if (services.wait(std::min(pause.left(services.now_ms()), program_look_ms))) return;
    }
    const int left = pause.left(services.now_ms());
    if (left > 0) services.wait(left);
}

// Looks until the budget, which began at `begun`, is spent.
std::optional<WindowSighting> poll_for_window(const Desktop& before, Browser& browser,
                                              PollTiming timing, std::int64_t begun,
                                              const HandOffServices& services) {
    const util::TimeBudget budget{begun, timing.polls * timing.pause_ms};
    for (bool last_look = false; !last_look;) {
        pause_watching(browser, std::min(timing.pause_ms, budget.left(services.now_ms())),
                       services);
        last_look = budget.spent(services.now_ms());
        // Judged again each time: what counts grows as the browser shows
        // which program it is.
        const BrowserIdentity& identity = browser.identity;
        std::optional<WindowSighting> window = pick_window(
            counting_windows(before, identity),
            counting_windows(services.desktop(identity.page_title), identity), last_look, true);
        if (window) return window;
    }
    return std::nullopt;
}

// Waits, a little at a time, until the window's title has stayed the same
// for a while, or gives up waiting and goes on. A retitled window ends a
// wait early, so the title is read as soon as it changes.
void wait_for_steady_title(const WindowSighting& window, const HandOffServices& services) {
    TitleWait wait = start_title_wait(window.title, services.now_ms());
    TitleState state = TitleState::changing;
    while (state == TitleState::changing) {
        services.wait(title_look_ms);
        state = note_title(wait, services.title(window.window), services.now_ms());
    }
}

// Presses the read-aloud key in the window once its title has settled; false
// (and reported) when that cannot be done.
bool read_aloud_in(const WindowSighting& window, util::Reporter& report,
                   const HandOffServices& services) {
    wait_for_steady_title(window, services);
    // Windows drops such keys without a word: saying "sent" would be a lie.
    if (keys_cannot_reach(services.window_elevation(window.window), services.own_elevation())) {
        report.fail(u"...cannot send keys to a browser that runs as administrator!");
        return false;
    }
    if (!services.bring_to_front(window.window)) {
        report.fail(u"...could not bring the Edge window to the front!");
        return false;
    }
    if (!services.press_read_aloud_key()) {
        report.fail(u"...could not send the read-aloud key!");
        return false;
    }
    report.say(u"...read-aloud key sent");
    return true;
}

}  // namespace

Desktop desktop_now(const std::u16string& page_title) { return look_at_desktop(page_title); }

std::u16string current_title(host::WindowHandle window) { return read_title(window); }

bool press_read_aloud_key() { return host::press_control_shift(read_aloud_letter); }

bool keys_cannot_reach(host::Elevation window, host::Elevation ours) {
    return ours != host::Elevation::elevated && window != host::Elevation::not_elevated;
}

namespace {

// The desktop watched from before the look that notes the windows already
// there, so that no change after it goes unnoticed, to the end of the
// hand-off.
class WindowWatch {
public:
    WindowWatch(bool wanted, const HandOffServices& services)
        : services_(services), on_(wanted && services.watch_windows()) {}
    ~WindowWatch() {
        if (on_) services_.stop_watching_windows();
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

private:
    const HandOffServices& services_;
    bool on_;
};

}  // namespace

HandOffOutcome hand_off_to_edge(const HandOffOptions& options, util::Reporter& report,
                                const HandOffServices& services) {
    HandOffOutcome outcome;
    report.say(u"...launching Edge...");
    // The five seconds are the hand-off's, from here: a start that takes
    // its time (a virus scanner looking at the browser) does not add to
    // what the batch file waits.
    const std::int64_t begun = services.now_ms();
    const WindowWatch watch(options.window_events, services);
    const std::u16string page = full_path(options.work_file);
    Browser browser = browser_before_start(options.browser, page, services);
    // An earlier run's page may still be open: only what changes from here on
    // shows the new one.
    const Desktop before = services.desktop(browser.identity.page_title);
    // Started in its own folder, not the page's: a browser that keeps the
    // page's folder as its working folder keeps a USB stick from being
    // ejected, and a deep folder would fail the start.
    const host::ProgramRun run = services.run_program(options.browser, {{page, true}},
                                                      util::folder_part(options.browser), false);
    if (!run.started) {
        report.fail(u"...could not start " + options.browser + u": " + run.failure + u"!");
        return outcome;
    }
    browser.process = run.process;
    const std::optional<WindowSighting> window = poll_for_window(
        before, browser, options.read_aloud ? read_aloud_polls : edge_polls, begun, services);
    if (browser.process != host::no_process) services.let_go(browser.process);
    outcome.window_found = window.has_value();
    if (!window) {
        report.fail(u"...Edge window not found!");
        return outcome;
    }
    if (options.read_aloud && !read_aloud_in(*window, report, services)) return outcome;
    report.say(u"...done");
    outcome.succeeded = true;
    return outcome;
}

}  // namespace handoff
