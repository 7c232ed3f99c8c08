// Writes small zip files with stored entries, for archive fixtures.
#pragma once

#include "support/Crc32.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NFixture {

// Collects named byte strings and lays them out as one zip archive in memory: local header, name
// and data for each entry, then the central directory, then the end record. Nothing is compressed,
// so both size fields of an entry hold the same value.
class CZipWriter {
public:
    // Entries are copied and keep the order of the calls; a name added twice gives two entries.
    void Add(const std::string& name, const std::string& bytes) { m_entries.emplace_back(name, bytes); }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        std::vector<std::uint8_t> central;
        for (const auto& [name, data] : m_entries) {
            // Taken before the local header goes out, because the central entry must point at that
            // header. After a first entry named "a" with 3 bytes, the second one starts at 30 + 1
            // + 3 = 34.
            const auto offset = static_cast<std::uint32_t>(out.size());
            const std::uint32_t crc = Crc32(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
            const auto size = static_cast<std::uint32_t>(data.size());
            const auto nameLen = static_cast<std::uint16_t>(name.size());
            // Local header.
            Put32(out, 0x04034b50);
            // 20 is the version needed to unpack; the zeros are flags, method (stored), time and
            // date.
            Put16(out, 20), Put16(out, 0), Put16(out, 0), Put16(out, 0), Put16(out, 0);
            Put32(out, crc), Put32(out, size), Put32(out, size);
            Put16(out, nameLen), Put16(out, 0);
            out.insert(out.end(), name.begin(), name.end());
            out.insert(out.end(), data.begin(), data.end());
            // Central directory entry.
            Put32(central, 0x02014b50);
            Put16(central, 20), Put16(central, 20), Put16(central, 0), Put16(central, 0), Put16(central, 0),
                Put16(central, 0);
            Put32(central, crc), Put32(central, size), Put32(central, size);
            Put16(central, nameLen), Put16(central, 0), Put16(central, 0), Put16(central, 0), Put16(central, 0);
            Put32(central, 0), Put32(central, offset);
            central.insert(central.end(), name.begin(), name.end());
        }
        // Read before the directory is appended; afterwards the size would give its end instead of
        // its start.
        const auto centralOffset = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), central.begin(), central.end());
        const auto count = static_cast<std::uint16_t>(m_entries.size());
        Put32(out, 0x06054b50);
        Put16(out, 0), Put16(out, 0), Put16(out, count), Put16(out, count);
        Put32(out, static_cast<std::uint32_t>(central.size())), Put32(out, centralOffset);
        Put16(out, 0);
        return out;
    }

private:
    static void Put16(std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back(static_cast<std::uint8_t>(x));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    }
    // Low half first: 0x04034b50 comes out as the bytes 50 4b 03 04, the little-endian order zip
    // requires.
    static void Put32(std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        Put16(v, static_cast<std::uint16_t>(x));
        Put16(v, static_cast<std::uint16_t>(x >> 16));
    }
    std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace NFixture
