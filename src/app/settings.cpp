#include "app/settings.h"

#include "host/host.h"
#include "util/placeholders.h"
#include "util/text.h"

namespace app {

namespace {
LineSink g_sink = &host::write_line;
}

void set_defaults(RunSettings& settings, RunState& state) {
    settings = RunSettings{};
    settings.pandoc_path =
        util::expand_placeholders(host::default_pandoc_path(), false);
    settings.edge_path = host::default_edge_path();
    state = RunState{};
}

void say(const std::u16string& text) { g_sink(text); }

LineSink set_line_sink(LineSink sink) {
    LineSink old = g_sink;
    g_sink = sink ? sink : &host::write_line;
    return old;
}

bool closing_wait_needed(const RunSettings& settings, const RunState& state) {
    return settings.wait || (state.error && !settings.nowait);
}

void closing_wait(const RunSettings& settings, const RunState& state) {
    if (!closing_wait_needed(settings, state)) return;
    say(u"...press [Enter] to continue");
    host::read_line();
}

}  // namespace app
