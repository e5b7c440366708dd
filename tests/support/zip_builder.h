// Zip archives built byte by byte, for the archive intake tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// One entry of a zip archive, stored without compression.
struct ZipItem {
    std::string name;
    std::string data;
    bool folder_attribute = false;  // the MS-DOS folder bit in the central directory
    bool wrong_crc = false;
};

// The CRC-32 that zip archives carry (polynomial 0xEDB88320).
inline std::uint32_t zip_crc(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The fields that the local and the central header share.
inline void put_common(std::string& out, const ZipItem& item, std::uint32_t crc) {
    put16(out, 20);      // version needed
    put16(out, 0x0800);  // names are UTF-8
    put16(out, 0);       // stored
    put16(out, 0);       // time
    put16(out, 0x21);    // date: 1980-01-01
    put32(out, crc);
    put32(out, static_cast<std::uint32_t>(item.data.size()));
    put32(out, static_cast<std::uint32_t>(item.data.size()));
    put16(out, static_cast<unsigned>(item.name.size()));
    put16(out, 0);  // extra field
}

inline std::string make_zip(const std::vector<ZipItem>& items) {
    std::string out, central;
    for (const ZipItem& item : items) {
        std::uint32_t crc = zip_crc(item.data);
        if (item.wrong_crc) crc ^= 1;
        const auto offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put_common(out, item, crc);
        out += item.name + item.data;

        put32(central, 0x02014b50);
        put16(central, 20);  // made by MS-DOS
        put_common(central, item, crc);
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, item.folder_attribute ? 0x10 : 0);
        put32(central, offset);
        central += item.name;
    }
    const auto central_offset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(items.size()));
    put16(out, static_cast<unsigned>(items.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

}  // namespace test_support
