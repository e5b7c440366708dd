/*
 * Turns values the system has already reported into a yes or no, a small record or a line of
 * advice. No function here calls the system or keeps state, so each result depends on its
 * arguments alone.
 */
#include "host/win32_rules.h"

namespace host {

bool shown_on_this_desktop(bool visible, std::optional<std::uint32_t> cloaked) {
    return visible && cloaked.value_or(0) == 0;
}

bool window_in_front(WindowHandle foreground, WindowHandle foreground_root_owner,
                     WindowHandle window) {
    // Zero means no window; without this test two zeros would compare equal and count as in front.
    if (window == 0 || foreground == 0) return false;
    return foreground == window || foreground_root_owner == window;
}

bool may_attach_input(const ForegroundThread& thread) {
    return thread.exists && !thread.ours && thread.answered;
}

bool start_again_without_breakaway(std::uint32_t error) {
    constexpr std::uint32_t access_denied = 5;  // ERROR_ACCESS_DENIED
    return error == access_denied;
}

AfterFolderWait after_folder_wait(FolderWaitEnd end, bool armed_again) {
    switch (end) {
    case FolderWaitEnd::changed:
        return {true, armed_again};
    case FolderWaitEnd::timed_out:
        // No change was signalled, so the notification is still armed and armed_again is not
        // looked at.
        return {false, true};
    case FolderWaitEnd::failed:
        break;
    }
    return {false, false};
}

std::u16string protected_folder_advice(std::uint32_t error) {
    constexpr std::uint32_t access_denied = 5;  // ERROR_ACCESS_DENIED
    if (error != access_denied) return {};
    return u"...Windows may be protecting this folder (Controlled folder access): allow "
           u"voxtrim.exe and pandoc.exe under Windows Security \u203a Ransomware protection "
           u"\u203a Controlled folder access, or keep the manuscript outside Documents";
}

ConsoleInputModes quick_edit_off(std::optional<std::uint32_t> mode) {
    constexpr std::uint32_t quick_edit = 0x0040;      // ENABLE_QUICK_EDIT_MODE
    constexpr std::uint32_t extended_flags = 0x0080;  // ENABLE_EXTENDED_FLAGS
    // Both bits must be set: 0x01F7 gives 0x01B7 for the run and 0x01F7 afterwards, while 0x0040
    // alone leaves the mode untouched.
    if (!mode || (*mode & (quick_edit | extended_flags)) != (quick_edit | extended_flags)) {
        return {};
    }
    return {true, *mode & ~quick_edit, *mode};
}

}  // namespace host
