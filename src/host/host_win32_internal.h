// Helpers shared by the Win32 host files; nothing outside src/host/ sees them.
#pragma once

#include <windows.h>

#include <string>

namespace host::win32 {

// wchar_t is 16 bits on Windows, so the units carry over one for one.
inline std::wstring wide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string units(const wchar_t* text, std::size_t length) {
    return std::u16string(text, text + length);
}

inline std::u16string units(const std::wstring& text) { return units(text.data(), text.size()); }

// Calls `fill(buffer, capacity)` for the many Win32 calls that return the
// length they wrote, or the capacity they need (terminator included) when
// the buffer was too small, or 0 on failure. A call that truncates and
// returns the full capacity instead (GetModuleFileNameW) works too: the
// buffer at least doubles each round. Values of any length come back whole.
template <typename Fill>
std::wstring grown_text(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 16; ++tries) {
        DWORD got = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        if (got < buffer.size()) {
            buffer.resize(got);
            return buffer;
        }
        std::size_t bigger = buffer.size() * 2;
        buffer.resize(got + 1 > bigger ? got + 1 : bigger);
    }
    return {};
}

// The system's own words for an error code, as one line without its full
// stop; "error <n>" when it has none.
std::u16string system_error_text(DWORD error);

// The name as Win32 file calls should get it: names that would hit the
// classic path limit become absolute "\\?\" names, which have none.
std::wstring file_path(const std::u16string& name);

}  // namespace host::win32
