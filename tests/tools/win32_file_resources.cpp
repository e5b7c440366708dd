// Prints what Windows itself reads from an exe's resources, for the package
// test under Wine:
//
//   win32_file_resources EXE
//
// One "Name=value" line per version string (StringFileInfo, in the first
// language the exe lists), "FileVersionNumbers=a.b.c.d" and
// "ProductVersionNumbers=a.b.c.d" from the fixed part, then a line
// "Manifest:" followed by the bytes of the manifest, resource id 1. All in
// UTF-8, lines ending in LF. Exit code 2 when the exe has no version
// information, 3 when it has no manifest.
#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring numbers(DWORD high, DWORD low) {
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
           std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

bool print_version(const wchar_t* exe) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
    if (size == 0) return false;
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(exe, 0, size, info.data())) return false;

    struct Translation {
        WORD language;
        WORD code_page;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation))
        return false;
    wchar_t block[64];
    wsprintfW(block, L"\\StringFileInfo\\%04x%04x\\", translation->language,
              translation->code_page);

    for (const wchar_t* name :
         {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion",
          L"OriginalFilename", L"LegalCopyright", L"CompanyName", L"InternalName"}) {
        wchar_t* value = nullptr;
        if (VerQueryValueW(info.data(), (std::wstring(block) + name).c_str(),
                           reinterpret_cast<void**>(&value), &length) &&
            value)
            print(std::wstring(name) + L"=" + value + L"\n");
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
        fixed->dwSignature == VS_FFI_SIGNATURE) {
        print(L"FileVersionNumbers=" + numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS) +
              L"\n");
        print(L"ProductVersionNumbers=" +
              numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS) + L"\n");
    }
    return true;
}

bool print_manifest(const wchar_t* exe) {
    HMODULE module =
        LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return false;
    // RT_MANIFEST, in its wide form.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes) {
        print(L"Manifest:\n");
        std::fwrite(bytes, 1, SizeofResource(module, found), stdout);
    }
    FreeLibrary(module);
    return bytes != nullptr;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 2) return 1;
    _setmode(_fileno(stdout), _O_BINARY);
    int rc = 0;
    if (!print_version(args[1]))
        rc = 2;
    else if (!print_manifest(args[1]))
        rc = 3;
    std::fflush(stdout);
    LocalFree(args);
    return rc;
}
