// The one bitmap reader under its two sets of rules: what the engine and the window take beyond
// what the logos take and the other way round, each refusal on a bitmap that fails only it, and
// the lengths at their edges.
#include "WindowsBitmap.h"

#include "support/BmpWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using NTestSupport::BitmapBytes;
using NTestSupport::PutLittleEndian;

bool Take(const std::string& s, const NWin32::BitmapRules& rules, NWin32::Picture& p)
{
    return NWin32::ReadBitmap(s.data(), s.size(), rules, p);
}

// An 8-bit picture of w x 1 whose colour table holds `colours` entries (colour i = i * 0x10101),
// its pixels the indices given.
std::string Paletted(const std::string& indices, std::uint32_t colours)
{
    std::string s = BitmapBytes(static_cast<int>(indices.size()), 1, 8, '\0');
    std::string table(colours * 4, '\0');
    for (std::uint32_t i = 0; i < colours; ++i)
        PutLittleEndian(table, i * 4, i * 0x10101u, 4);
    s.insert(54, table);
    PutLittleEndian(s, 10, 54 + colours * 4, 4);
    PutLittleEndian(s, 46, colours, 4);
    s.replace(54 + table.size(), indices.size(), indices);
    return s;
}

}  // namespace

TEST(WindowsBitmap, EachSetOfRulesTakesWhatItsReadersTake)
{
    std::string bitFields = BitmapBytes(3, 2, 32);
    PutLittleEndian(bitFields, 30, 3, 4);
    // 3 x 2 at 24 bits: rows of 9 bytes padded to 12; the last row without its padding.
    const std::string shortLast = BitmapBytes(3, 2, 24).substr(0, 54 + 12 + 9);
    const struct {
        const char* what;
        std::string bytes;
        bool picture, logo;
    } cases[] = {
        {"8 bits with a colour table", Paletted(std::string("\x01\x00", 2), 2), true, false},
        {"32 bits with bit fields", bitFields, false, true},
        {"a last row without its padding", shortLast, false, true},
        {"... and one byte of its pixels short", shortLast.substr(0, shortLast.size() - 1), false, false},
        {"24 bits in full", BitmapBytes(3, 2, 24), true, true},
        {"16 bits", BitmapBytes(3, 2, 16), false, false},
    };
    for (const auto& c : cases) {
        NWin32::Picture p;
        EXPECT_EQ(Take(c.bytes, NWin32::kPictureBitmap, p), c.picture) << c.what;
        EXPECT_EQ(p.Empty(), !c.picture) << c.what;
        EXPECT_EQ(Take(c.bytes, NWin32::kLogoBitmap, p), c.logo) << c.what;
        EXPECT_EQ(p.Empty(), !c.logo) << c.what;
    }
}

TEST(WindowsBitmap, ThirtyTwoBitAlphaIsKeptForPicturesAndDroppedForLogos)
{
    std::string s = BitmapBytes(2, 1, 32, '\0');
    PutLittleEndian(s, 54, 0x80112233u, 4);  // half transparent
    PutLittleEndian(s, 58, 0x00445566u, 4);  // clear
    NWin32::Picture p;
    ASSERT_TRUE(Take(s, NWin32::kPictureBitmap, p));
    EXPECT_EQ(p.pixels[0], 0x80112233u);
    EXPECT_EQ(p.pixels[1], 0x00445566u);
    ASSERT_TRUE(Take(s, NWin32::kLogoBitmap, p));
    EXPECT_EQ(p.pixels[0], 0xFF112233u);
    EXPECT_EQ(p.pixels[1], 0xFF445566u);
    // No alpha anywhere: the fourth byte was left 0 and the picture is opaque.
    PutLittleEndian(s, 54, 0x00112233u, 4);
    ASSERT_TRUE(Take(s, NWin32::kPictureBitmap, p));
    EXPECT_EQ(p.pixels[0], 0xFF112233u);
    EXPECT_EQ(p.pixels[1], 0xFF445566u);
}

TEST(WindowsBitmap, ColourTableRefusalsAtTheirEdges)
{
    NWin32::Picture p;
    // The highest index in the table is taken, the first one past it refused.
    ASSERT_TRUE(Take(Paletted(std::string("\x01", 1), 2), NWin32::kPictureBitmap, p));
    EXPECT_EQ(p.pixels[0], 0xFF010101u);
    EXPECT_FALSE(Take(Paletted(std::string("\x02", 1), 2), NWin32::kPictureBitmap, p));
    EXPECT_TRUE(p.Empty());
    // 256 colours at most.
    EXPECT_TRUE(Take(Paletted(std::string("\x00", 1), 256), NWin32::kPictureBitmap, p));
    std::string s = Paletted(std::string("\x00", 1), 256);
    PutLittleEndian(s, 46, 257, 4);
    EXPECT_FALSE(Take(s, NWin32::kPictureBitmap, p));
    // A colour table that runs past the end of the bytes.
    s = Paletted(std::string("\x00", 1), 2);
    PutLittleEndian(s, 46, 200, 4);
    EXPECT_FALSE(Take(s, NWin32::kPictureBitmap, p));
}

TEST(WindowsBitmap, PixelsStartBehindTheHeadersAndInsideTheBytes)
{
    const std::string good = BitmapBytes(3, 2, 24);
    for (const auto& rules : {NWin32::kPictureBitmap, NWin32::kLogoBitmap}) {
        NWin32::Picture p;
        std::string s = good;
        PutLittleEndian(s, 10, 53, 4);  // one byte inside the info header
        EXPECT_FALSE(Take(s, rules, p));
        s = good;
        PutLittleEndian(s, 14, 39, 4);  // an info header one byte short
        EXPECT_FALSE(Take(s, rules, p));
        // A whole picture one byte short of its rows.
        EXPECT_FALSE(Take(good.substr(0, good.size() - (rules.shortLastRow ? 4 : 1)), rules, p));
        s = good;
        PutLittleEndian(s, 22, 0x80000000u, 4);  // INT32_MIN rows
        EXPECT_FALSE(Take(s, rules, p));
        EXPECT_TRUE(Take(good, rules, p));
        EXPECT_EQ(p.width, 3);
        EXPECT_EQ(p.height, 2);
        int w = 0, h = 0;
        EXPECT_TRUE(NWin32::ReadBitmapSize(good.data(), good.size(), rules, w, h));
        EXPECT_EQ(w * 10 + h, 32);
    }
}

// A file is read whole: no name, a missing file and an empty one are refused before any byte is
// taken, and each leaves the picture empty; the same bytes as a file read as they do in memory.
TEST(WindowsBitmap, FilesWithoutANameOrBytesAreRefused)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tm2-bitmap-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "good.bmp").string(), empty = (folder / "empty.bmp").string();
    std::ofstream(good, std::ios::binary) << BitmapBytes(3, 2, 24, '\x40');
    std::ofstream(empty, std::ios::binary).close();
    const std::string missing = (folder / "missing.bmp").string();
    const struct {
        const char* label;
        const char* path;
    } refused[] = {{"no name", nullptr},
                   {"an empty name", ""},
                   {"a missing file", missing.c_str()},
                   {"an empty file", empty.c_str()}};
    for (const auto& c : refused) {
        NWin32::Picture p;
        p.width = 7;
        p.pixels.assign(7, 1u);
        EXPECT_FALSE(NWin32::ReadBitmapFile(c.path, NWin32::kPictureBitmap, p)) << c.label;
        EXPECT_EQ(p.width, 0) << c.label;
        EXPECT_TRUE(p.pixels.empty()) << c.label;
    }
    NWin32::Picture p;
    ASSERT_TRUE(NWin32::ReadBitmapFile(good.c_str(), NWin32::kPictureBitmap, p));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    std::filesystem::remove_all(folder);
}

// A file that gives fewer bytes than its length says (one cut while it is read; a kernel file,
// which says a page and gives a line, stands in for it) is refused after its length passed.
TEST(WindowsBitmap, AFileGivingLessThanItsLengthIsRefused)
{
    const char* shorter = "/sys/devices/system/cpu/online";
    std::ifstream in(shorter, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        GTEST_SKIP() << "no kernel file that says more than it gives";
    const std::streamoff said = in.tellg();
    in.seekg(0);
    const std::string given((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LT(static_cast<std::streamoff>(given.size()), said);
    NWin32::Picture p;
    p.pixels.assign(3, 1u);
    EXPECT_FALSE(NWin32::ReadBitmapFile(shorter, NWin32::kPictureBitmap, p));
    EXPECT_TRUE(p.pixels.empty());
}
