#include "app/program_places.h"

#include "app/placeholders.h"
#include "host/host.h"

namespace app {

namespace {

std::u16string in_folder(std::u16string folder, const std::u16string& rest, bool windows) {
    const char16_t separator = windows ? u'\\' : u'/';
    if (folder.back() != separator && !(windows && folder.back() == u'/')) folder += separator;
    return folder + rest;
}

void add_in_path(std::vector<std::u16string>& places, const PlaceFacts& facts,
                 const std::u16string& program) {
    for (const std::u16string& folder : facts.path_folders) {
        if (!folder.empty()) places.push_back(in_folder(folder, program, facts.windows));
    }
}

}  // namespace

std::u16string pandoc_program_name() {
    return host::windows_platform() ? u"pandoc.exe" : u"pandoc";
}

std::u16string default_pandoc_path() {
    return host::windows_platform() ? u"~nearby~pandoc.exe" : u"/usr/bin/pandoc";
}

std::u16string default_edge_path() {
    return host::windows_platform()
               ? u"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"
               : u"/usr/bin/microsoft-edge";
}

PlaceFacts system_places() {
    PlaceFacts facts;
    facts.windows = host::windows_platform();
    facts.pandoc_default = expand_placeholders(default_pandoc_path(), false);
    facts.edge_default = default_edge_path();
    facts.local_app_data = host::environment_variable(u"LOCALAPPDATA");
    facts.program_files = host::environment_variable(u"ProgramFiles");
    facts.registered_edge = host::registered_program(u"msedge.exe");
    facts.path_folders = host::path_folders();
    return facts;
}

std::vector<std::u16string> pandoc_places(const PlaceFacts& facts) {
    std::vector<std::u16string> places{facts.pandoc_default};
    if (facts.windows) {
        for (const std::u16string* folder : {&facts.local_app_data, &facts.program_files}) {
            if (!folder->empty()) places.push_back(in_folder(*folder, u"Pandoc\\pandoc.exe", true));
        }
        add_in_path(places, facts, u"pandoc.exe");
    } else {
        add_in_path(places, facts, u"pandoc");
    }
    return places;
}

std::vector<std::u16string> edge_places(const PlaceFacts& facts) {
    std::vector<std::u16string> places{facts.edge_default};
    if (facts.windows) {
        if (!facts.registered_edge.empty()) places.push_back(facts.registered_edge);
        if (!facts.program_files.empty()) {
            places.push_back(
                in_folder(facts.program_files, u"Microsoft\\Edge\\Application\\msedge.exe", true));
        }
    } else {
        add_in_path(places, facts, u"microsoft-edge-stable");
        add_in_path(places, facts, u"microsoft-edge");
    }
    return places;
}

std::u16string places_line(const std::u16string& program,
                           const std::vector<std::u16string>& places) {
    std::u16string line = u"...looked for " + program + u" in: ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) line += u"; ";
        line += places[i];
    }
    return line;
}

std::u16string pandoc_places_line() {
    return places_line(u"pandoc", pandoc_places(system_places()));
}

std::u16string first_existing(const std::vector<std::u16string>& places) {
    for (const std::u16string& place : places) {
        if (host::file_exists(place)) return place;
    }
    return {};
}

}  // namespace app
