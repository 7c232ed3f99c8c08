// Pictures read through the engine's image reader: bitmaps and PNG pictures from memory, from the
// archives and from disc, into the dynamic image and the flag (the user's own flag in the run
// folder), with every refusal of the bitmap reader.
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/Drawables/DrawSupport.h"

#include "datagen/VelDataWriters.h"
#include "services/CUserFiles.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include "Src/CLogger.h"
#include "Win32System.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using NDrawSupport::SPicture;

namespace {

// 3 x 2: red, green, blue / white, black, grey.
const std::vector<std::uint32_t> PIXELS = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                           0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};

// Stores v low byte first over four bytes already in s, so the string must reach at least to at +
// 4. Put32(s, 22, -2 as unsigned) leaves FE FF FF FF there, which a reader takes back as a signed
// -2.
void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The two-byte form of Put32; bits of v above the lowest 16 are dropped.
void Put16(std::string& s, std::size_t at, std::uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The cast is unchecked, so T's own factory has to return a T. The caller gets a raw pointer, and
// the tests here give it up with Destroy() followed by one more frame.
template <class T>
T* Make(const char* name)
{
    auto* d = static_cast<T*>(T::CreateDrawableRaw(name, nullptr));
    d->SetSize(64, 40);
    d->Create();
    return d;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disc
// before the next line reads them. Truncation matters because tests write the same path again with
// shorter content, and binary mode keeps 0x0A bytes unchanged.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Members are built in this order and torn down in reverse, so the harness exists before the
// archive and outlives it.
struct PictureFiles : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"picturefiles"};
    std::string run;
    void SetUp() override
    {
        archive.Write("pics/logo.bmp", NVelData::BitmapBytes(3, 2, PIXELS));
        archive.Write("pics/pic.png", NVelData::PngBytes(3, 2, PIXELS));
        // PNG bytes under a bitmap's name, to show that the name's type decides which decoder
        // runs.
        archive.Write("pics/png_named.bmp", NVelData::PngBytes(3, 2, PIXELS));
        // A fatal failure here skips the test body, so no test runs against an archive that was
        // not mounted.
        ASSERT_TRUE(archive.Mount());
        run = GetUserFiles().FilePath(CUserFiles::RUN);
        // A 0.bmp left by an interrupted run would make the flag test's first Setup succeed.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(run + "0.bmp");
        h.Frame();
    }
    // Runs even when a fatal assertion ended the test early, so the user flag does not leak into
    // the next one.
    void TearDown() override { std::filesystem::remove(run + "0.bmp"); }
    // Expects a refusal and returns the code the reader gave. The code starts at -1, so a reader
    // that refused without setting it would be told apart from one reporting 0. A null type leaves
    // the reader to judge by the bytes.
    static int Refusal(const std::string& bytes, const char* type)
    {
        SPicture picture;
        int code = -1;
        EXPECT_FALSE(NDrawSupport::DecodePicture(bytes.data(), bytes.size(), type, picture, code));
        return code;
    }
};

}  // namespace

TEST_F(PictureFiles, BitmapsOfEveryDepthAndPngPicturesDecodeToTheirPixels)
{
    std::vector<std::uint32_t> translucent = PIXELS;
    // One pixel with an alpha of 0x40 beside opaque ones: the 32-bit case must return it as
    // stored.
    translucent[1] = 0x40112233u;
    std::vector<std::uint32_t> clear = PIXELS;
    for (std::uint32_t& p : clear)
        p &= 0x00FFFFFFu;  // a 32-bit bitmap without alpha is opaque
    // The same picture stored top down: a negative height and the rows swapped.
    std::string topDown = NVelData::BitmapBytes(3, 2, PIXELS);
    // The height is the four bytes at offset 22; a negative value marks rows stored from the top.
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    // The headers take 54 bytes. A row is 3 pixels of 3 bytes, 9 in all, padded to 12, so the two
    // rows are the halves [0, 12) and [12, 24) and swapping them turns the order round.
    std::string rows = topDown.substr(54);
    topDown = topDown.substr(0, 54) + rows.substr(12) + rows.substr(0, 12);
    // The types mix a full name, a bare upper-case extension and null, so both ways of choosing
    // the decoder are covered along with the depths.
    const struct {
        const char* label;
        std::string bytes;
        const char* type;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"24 bits", NVelData::BitmapBytes(3, 2, PIXELS), "?.bmp", PIXELS},
        {"24 bits told by its bytes", NVelData::BitmapBytes(3, 2, PIXELS), nullptr, PIXELS},
        {"8 bits with a palette", NVelData::BitmapBytes(3, 2, PIXELS, 8), ".BMP", PIXELS},
        {"32 bits with alpha", NVelData::BitmapBytes(3, 2, translucent, 32), nullptr, translucent},
        {"32 bits without alpha", NVelData::BitmapBytes(3, 2, clear, 32), nullptr, PIXELS},
        {"top down", topDown, nullptr, PIXELS},
        {"png", NVelData::PngBytes(3, 2, PIXELS), nullptr, PIXELS},
        {"png by type", NVelData::PngBytes(3, 2, PIXELS), "x.png", PIXELS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SPicture picture;
        // Starts at a value other than 0, so the check below proves that success writes the code
        // too.
        int code = -1;
        ASSERT_TRUE(NDrawSupport::DecodePicture(c.bytes.data(), c.bytes.size(), c.type, picture, code));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        // Pixels come out top row first whatever order the file stored them in, as red, green,
        // blue, then white, black, grey.
        EXPECT_EQ(picture.pixels, c.expected);
    }
}

TEST_F(PictureFiles, TheBitmapReaderRefusesEachBrokenFieldWithTheFormatError)
{
    // That makes 78 bytes, so cutting a single byte already leaves the last row incomplete.
    const std::string good = NVelData::BitmapBytes(3, 2, PIXELS);  // 54 + 2 rows of 12 bytes
    // 4096 is the widest picture accepted and 4097 the first refused; the pair pins the limit from
    // both sides.
    const std::string wide = NVelData::BitmapBytes(4096, 1, std::vector<std::uint32_t>(4096, 0xFF102030u));
    const std::string wider = NVelData::BitmapBytes(4097, 1, std::vector<std::uint32_t>(4097, 0xFF102030u));
    const std::string paletted = NVelData::BitmapBytes(3, 2, PIXELS, 8);
    // Takes the string by value and changes the copy, so good and paletted stay intact and each
    // patched case differs from them in one field.
    auto with = [](std::string s, auto change) {
        change(s);
        return s;
    };
    // The boundaries first: these still decode.
    SPicture picture;
    int code = 0;
    EXPECT_TRUE(NDrawSupport::DecodePicture(wide.data(), wide.size(), nullptr, picture, code));
    EXPECT_TRUE(NDrawSupport::DecodePicture(good.data(), good.size(), nullptr, picture, code));
    // Two cases need their numbers. A row offset of 0xFFFFFFF0 plus 24 bytes of rows wraps to 8 in
    // 32 bits, so a plain sum would look as if it fitted. A palette of 5 has the indices 0 to 4,
    // while the grey pixel uses 5.
    const struct {
        const char* label;
        std::string bytes;
        const char* type;
    } cases[] = {
        {"shorter than the headers", good.substr(0, 53), "?.bmp"},
        {"another magic", with(good, [](std::string& s) { s[1] = 'X'; }), "?.bmp"},
        {"information header of 39 bytes", with(good, [](std::string& s) { Put32(s, 14, 39); }), nullptr},
        {"width 0", with(good, [](std::string& s) { Put32(s, 18, 0); }), nullptr},
        {"width 4097", wider, nullptr},
        {"height 0", with(good, [](std::string& s) { Put32(s, 22, 0); }), nullptr},
        {"height -4097", with(good, [](std::string& s) { Put32(s, 22, static_cast<std::uint32_t>(-4097)); }), nullptr},
        {"two planes", with(good, [](std::string& s) { Put16(s, 26, 2); }), nullptr},
        {"16 bits", with(good, [](std::string& s) { Put16(s, 28, 16); }), nullptr},
        {"run-length packed", with(good, [](std::string& s) { Put32(s, 30, 1); }), nullptr},
        {"one byte of the rows missing", good.substr(0, good.size() - 1), nullptr},
        {"rows starting past the end", with(good, [](std::string& s) { Put32(s, 10, 0xFFFFFFF0u); }), nullptr},
        {"257 colours", with(paletted, [](std::string& s) { Put32(s, 46, 257); }), nullptr},
        {"an index past the palette", with(paletted, [](std::string& s) { Put32(s, 46, 5); }), nullptr},
        {"a bitmap said to be a png", good, ".png"},
        {"a png said to be a bitmap", NVelData::PngBytes(3, 2, PIXELS), "?.bmp"},
        {"a type the reader does not know", good, "?.gif"},
        {"no picture at all", std::string("hello, world"), nullptr},
    };
    // The check is not fatal, so one wrongly accepted case does not hide the ones after it.
    for (const auto& c : cases)
        EXPECT_EQ(Refusal(c.bytes, c.type), NVantorra::ERR_BAD_FORMAT) << c.label;
    // Six colours make a palette of six: index 5, the grey, is its last.
    const std::string six = with(paletted, [](std::string& s) { Put32(s, 46, 6); });
    EXPECT_TRUE(NDrawSupport::DecodePicture(six.data(), six.size(), nullptr, picture, code));
}

TEST_F(PictureFiles, TheDynamicImageLoadsFromTheArchivesFromDiscAndFromMemory)
{
    auto* image = Make<CDynamicImg>("Img");
    // Archives: a bitmap by its name's type; PNG bytes under a bitmap's name are refused.
    ASSERT_TRUE(image->LoadImage("pics/logo.bmp"));
    // The rectangle's order is top, left, bottom, right: 2 high and 3 wide.
    EXPECT_EQ(image->PictureRect(), NVelLib::CRect(0, 0, 2, 3));
    // Index 3 is the first pixel of the second row, 1 * 3 + 0, the white one.
    EXPECT_EQ(image->GetTexture()->Pixels()[3], 0xFFFFFFFFu);
    EXPECT_FALSE(image->LoadImage("pics/png_named.bmp"));
    // A refused archive load leaves the earlier texture in place.
    EXPECT_STREQ(image->GetTexture()->Name(), "pics/logo.bmp");
    ASSERT_TRUE(image->LoadImage("pics/pic.png"));
    // Memory: the texture is named "CDynamicImg"; bytes that are no picture keep the old one.
    const std::string bitmap = NVelData::BitmapBytes(3, 2, PIXELS, 8);
    ASSERT_TRUE(image->LoadImageFromMemory(bitmap.data(), bitmap.size(), "?.bmp"));
    EXPECT_STREQ(image->GetTexture()->Name(), "CDynamicImg");
    // Index 5 is the last pixel, 1 * 3 + 2, whose grey had to come through the palette.
    EXPECT_EQ(image->GetTexture()->Pixels()[5], 0xFF808080u);
    // Two bytes with the right magic are still far short of the headers.
    EXPECT_FALSE(image->LoadImageFromMemory("BM", 2, ""));
    EXPECT_STREQ(image->GetTexture()->Name(), "CDynamicImg");
    // Disc: a missing file fails quietly and keeps the picture; a broken one is logged and
    // empties the image.
    NVelLib::CLogger logger;
    logger.Init();
    logger.EnableChannels(NVelLib::CLogger::WARNING, true);
    // The global points at a local object, so it has to be reset before the logger goes out of
    // scope.
    NVelLib::g_pLogger = &logger;
    // Drops earlier output, so only messages from the disc loads below are searched.
    NWin32::ClearDebugOutput();
    const std::string path = archive.Folder() / "disc.bmp";
    // The file has not been written yet; this is the missing case.
    EXPECT_FALSE(image->LoadImageFromDisk(path));
    EXPECT_STREQ(image->GetTexture()->Name(), "CDynamicImg");
    // 60 bytes hold the headers and only 6 bytes of the palette.
    WriteFile(path, bitmap.substr(0, 60));
    EXPECT_FALSE(image->LoadImageFromDisk(path));
    EXPECT_EQ(image->GetTexture(), nullptr);
    std::string log;
    for (const std::string& line : NWin32::DebugOutput())
        log += line;
    NVelLib::g_pLogger = nullptr;
    EXPECT_NE(log.find("(Img): couldn't load image \"" + path + "\"!\n"), std::string::npos) << log;
    // Searches again just behind the first hit: finding nothing means one message for two failed
    // loads, so the missing file logged none.
    EXPECT_EQ(log.find("couldn't load image", log.find("couldn't load image") + 1), std::string::npos);
    WriteFile(path, bitmap);
    // The slot is handed the decoded picture before the texture is made from it, so the change to
    // pixel 4, black in the file, shows up in the texture.
    const CDynamicImg::ProcessSlot redden = [](CDynamicImg::SPicture& p) { p.pixels[4] = 0xFFFF0000u; };
    ASSERT_TRUE(image->LoadImageFromDisk(path, &redden));
    EXPECT_STREQ(image->GetTexture()->Name(), path.c_str());
    EXPECT_EQ(image->FileName(), path);
    EXPECT_EQ(image->GetTexture()->Pixels()[4], 0xFFFF0000u);
    image->Destroy();
    h.Frame();
}

TEST_F(PictureFiles, TheUserFlagIsTheBitmapInTheRunFolder)
{
    auto* flag = Make<CFlag>("Flag");
    EXPECT_FALSE(flag->Setup(CFlag::USER_FLAG));  // no 0.bmp yet
    EXPECT_FALSE(flag->IsBuilt());
    // The order counts: each refused size follows a built flag or another refusal, so IsBuilt()
    // returning false shows that a failed Setup drops the earlier flag. The limits are 63 wide and
    // 32 high.
    const struct {
        int width, height;
        bool built;
    } sizes[] = {{64, 32, true}, {63, 32, true}, {62, 32, false}, {64, 31, false}, {96, 64, true}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        WriteFile(run + "0.bmp",
                  NVelData::BitmapBytes(s.width, s.height,
                                        std::vector<std::uint32_t>(std::size_t(s.width) * s.height, 0xFF3050A0u)));
        EXPECT_EQ(flag->Setup(CFlag::USER_FLAG), s.built);
        EXPECT_EQ(flag->IsBuilt(), s.built);
        if (!s.built)
            continue;
        EXPECT_EQ(flag->FileName(), run + "0.bmp");
        ASSERT_NE(flag->Column(0), nullptr);
        // A column's texture name joins the prefix, the full file name and the column's number.
        EXPECT_EQ(std::string(flag->Column(0)->Name()), "flag_" + run + "0.bmp__0");
        // Entry 31 is the bottom pixel of a column 32 high. The picture has a single colour, so
        // the value does not depend on which pixel was sampled.
        EXPECT_EQ(flag->Column(0)->Pixels()[31], 0xFF3050A0u);
    }
    // A "0.bmp" of the archives is not the user's flag.
    std::filesystem::remove(run + "0.bmp");
    // Put into the archive only after the disc file is gone, then mounted again, so the name 0.bmp
    // can be found in the archive alone. USER_FLAG must still fail while the same name given as
    // text loads.
    archive.Write("0.bmp", NVelData::BitmapBytes(64, 32, std::vector<std::uint32_t>(64 * 32, 0xFF00FF00u)));
    ASSERT_TRUE(archive.Mount());
    EXPECT_FALSE(flag->Setup(CFlag::USER_FLAG));
    EXPECT_TRUE(flag->Setup("0.bmp"));
    flag->Destroy();
    h.Frame();
}
