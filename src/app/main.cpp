#include "app/run.h"
#include "host/host.h"

int main(int argc, char** argv) {
    host::start(argc, argv);
    app::RunSettings settings;
    app::RunState state;
    app::set_defaults(settings, state);
    app::ParameterReader reader(host::parameters());
    const int code = app::run(reader, settings, state);
    host::stop();
    return code;
}
