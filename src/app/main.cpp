#include "app/run.h"
#include "host/host.h"

int main(int argc, char** argv) {
    host::start(argc, argv);
    const int code = app::run(host::parameters());
    host::stop();
    return code;
}
