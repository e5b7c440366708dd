// PLACEHOLDER, replaced by the real passes.
#include "rewrite/rewrite.h"

namespace rewrite {
void rewrite_html(const app::RunSettings&, app::RunState& state) {
    app::say(u"...no triggers found!");
    state.error = true;
}
}  // namespace rewrite
