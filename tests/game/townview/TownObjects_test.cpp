/*
 * Checks how town objects get from bytes to the catalog, and the camera that shows them. Object
 * files are built in memory by the writer, then read back through the cursor and the reader; many
 * are cut or altered by a few bytes to find the exact edge at which reading refuses. The factory
 * tests then make objects from type codes, with the view, the date and class values choosing the
 * variant, and the catalog test puts such objects into slots. The tests share the mounted archive,
 * which supplies pictures and named files, and the world's clock; files written after the
 * fixture's set-up are followed by another Mount before they are read.
 */
#include "townview/CLightningView.h"
#include "townview/CTownObjectGfx.h"
#include "townview/CViewCamera.h"
#include "townview/LetWriter.h"

#include "Simulation/CWelt.h"
#include "support/PngWriter.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A picture of one colour, returned as a string because the archive helper takes its file contents
// that way.
std::string Png(int w, int h, std::uint32_t argb)
{
    const auto bytes = NFixture::WritePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, argb));
    return std::string(bytes.begin(), bytes.end());
}

// A well-formed object file for a test to bend. Footprint (2, 3) gives an image 34 x 5 / 2 = 85
// wide and 2 + 3 - 1 = 4 slices of heights 100, 40, 100 and 100.
SLetFile House(std::uint16_t id, std::uint32_t code, std::uint32_t a, std::uint32_t b, const char* texture)
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    f.image = {0, 0, 34 * (a + b) / 2, 100};
    f.footprintA = a;
    f.footprintB = b;
    // The test adds 1 to i instead of taking 1 from a + b: the sum is unsigned, and for the
    // footprint (0, 0) the subtraction would wrap and the loop would run almost without end.
    for (std::uint32_t i = 0; i + 1 < a + b; ++i)
        f.slices.push_back({17 * i, 0, 17, i == 0 ? 100u : 40u + 60u * (i > 1)});
    f.texture = texture;
    return f;
}

// Moves the world's date to the day of the month.
void SetDate(std::uint8_t day, std::uint8_t month)
{
    // Tries times 256 apart until the calendar shows the wanted day and month, so no test needs to
    // know how the world counts its dates. A failure ends only this helper, not the test that
    // called it.
    for (std::uint32_t d = 0; d < 800; ++d) {
        g_Welt.SetTime(d * 256);
        if (g_Welt.GetDay() == day && g_Welt.GetMonth() == month)
            return;
    }
    FAIL() << "no such date";
}

// Only the object file itself comes from memory; the textures it names are still looked up in the
// mounted archive.
bool Read(const std::string& bytes, CTownObjectGfx& gfx)
{
    CLetReader reader;
    return reader.ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), gfx);
}

// One word read through the cursor's reader of that width, true when it read the value.
template <class T>
std::function<bool(CLetCursor&)> Word(bool (CLetCursor::*read)(T&), T expected)
{
    // The result is false both for a refused read and for a wrong value. Cases that expect a
    // refusal pass 0 as the value, which then plays no part.
    return [=](CLetCursor& c) {
        T v = 0;
        return (c.*read)(v) && v == expected;
    };
}

}  // namespace

TEST(ViewCamera, FreshCameraAndItsInverse)
{
    CViewCamera c;
    // The far plane is 1000 plus half the view's height of 480 times the secant of the tilt: 1000
    // + 240 x 1.271528 = 1305.167.
    EXPECT_NEAR(c.m_far, 1305.167f, 0.001f);
    EXPECT_FLOAT_EQ(c.m_near, -c.m_far);
    // The whole tilt follows from the sine 21/34: the angle is its arc sine, and the tangent and
    // secant below belong to the same angle.
    EXPECT_FLOAT_EQ(c.m_sin, 21.0f / 34.0f);
    EXPECT_NEAR(c.m_theta, 0.66575f, 1e-5f);
    EXPECT_NEAR(c.m_tan, 0.785355f, 1e-5f);
    EXPECT_NEAR(c.m_sec, 1.271528f, 1e-5f);
    // Depth is scaled by 1 / (2 far) and moved by 0.5. With near at -far this takes near to 0 and
    // far to 1.
    EXPECT_FLOAT_EQ(c.m_projection.m[2][2], 1.0f / (2 * c.m_far));
    EXPECT_FLOAT_EQ(c.m_projection.m[3][2], 0.5f);
    EXPECT_FLOAT_EQ(c.m_projection.m[0][0], 2.0f / 640);
    for (float y : {-1000.0f, 0.0f, 1.0f, 1186.5f, 2373.0f, 123456.0f})
        EXPECT_NEAR(c.ViewToWorldY(c.WorldToViewY(y)), y, std::fabs(y) * 1e-6f + 1e-3f) << y;
    // The position moves the view only once it is rebuilt.
    const SCameraMatrix before = c.m_view;
    c.SetPosition(100, 200);
    EXPECT_EQ(std::memcmp(&before, &c.m_view, sizeof before), 0);
    c.UpdateView();
    EXPECT_FLOAT_EQ(c.m_view.m[3][0], -100.0f);
    // The height is taken from 1000 downwards, so y 200 becomes a shift of -800; x is only
    // negated.
    EXPECT_FLOAT_EQ(c.m_view.m[3][1], -(1000.0f - 200.0f));
    EXPECT_FLOAT_EQ(c.m_view.m[1][2], -c.m_sin);
    // Zoom 2 doubles the visible size and raises the far plane by the tilt term.
    const float f1 = c.m_far;
    c.SetZoom(2);
    EXPECT_FLOAT_EQ(c.m_projection.m[0][0], 2.0f / 1280);
    // Only the part of the far plane that comes from the tilt grows with the zoom: one more half
    // height of 240 times the secant, about 305.
    EXPECT_NEAR(c.m_far - f1, c.m_sec * 480 * 0.5f, 1e-3f);
    SCameraMatrix m;
    // The last argument chooses where the vector goes: 0 puts it in the bottom row as a shift, 1
    // puts it on the diagonal as a scale and leaves the shift at zero.
    InitMatrix(m, {1, 2, 3}, 0);
    EXPECT_FLOAT_EQ(m.m[3][2], 3.0f);
    InitMatrix(m, {1, 2, 3}, 1);
    EXPECT_FLOAT_EQ(m.m[2][2], 3.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 0.0f);
}

// An archive with a house that has a fog map beside it and a plain picture that has none, so both
// outcomes of the fog map lookup can be tested.
struct LetFiles : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CTestArchive archive{"letfiles"};
    void SetUp() override
    {
        archive.Write("town/house.png", Png(68, 100, 0xFF806040));
        archive.Write("town/fogmaps/house.png", Png(4, 4, 0xFF000000));
        archive.Write("town/scaffold.png", Png(68, 100, 0xFFC0A080));
        archive.Write("plain.png", Png(4, 4, 0xFFFFFFFF));
        ASSERT_TRUE(archive.Mount());
    }
};

TEST_F(LetFiles, SlicesListsAndFogMaps)
{
    SLetFile f = House(7, 64, 2, 3, "town/house.png");
    f.classValues = {1, 2, 0};
    // The kind decides where a block goes: 0 is the shadow, 2 the second list, and from 3 on the
    // first list at index kind - 2. The highest kind here is 5, so the first list gets 5 - 2 + 1 =
    // 4 groups, with 0 and 2 left empty.
    f.blocks = {{3, {100, 0}, 0, 0, {{0, 0, 10, 10}}, ""},
                {5, {100, 0}, -4, 6, {{0, 0, 10, 10}, {10, 0, 10, 10}}, ""},
                {2, {}, 12, -30, {{0, 0, 1, 1}}, ""},
                {2, {}, 1, 2, {{0, 0, 1, 1}}, ""},
                {3, {50}, 0, 0, {}, ""},
                {0, {}, 0, 0, {{0, 0, 68, 20}}, ""}};
    CTownObjectGfx gfx;
    ASSERT_TRUE(Read(WriteLetFile(f), gfx));
    EXPECT_EQ(gfx.id, 7);
    EXPECT_EQ(gfx.typeCode, 64);
    EXPECT_EQ(gfx.slices.size(), 4u) << "A + B - 1";
    ASSERT_EQ(gfx.listA.size(), 4u);
    EXPECT_EQ(gfx.listA[0].size(), 0u);
    // The kind-3 block without frames counts as well; an empty frame set still takes its place in
    // the group.
    EXPECT_EQ(gfx.listA[1].size(), 2u) << "two kind-3 blocks in one group";
    EXPECT_EQ(gfx.listA[2].size(), 0u);
    ASSERT_EQ(gfx.listA[3].size(), 1u);
    EXPECT_EQ(gfx.listA[3][0]->offsetX, -4);
    ASSERT_EQ(gfx.listB.size(), 2u);
    // The second list keeps the order of the file: -30 belongs to the first of the two kind-2
    // blocks.
    EXPECT_EQ(gfx.listB[0][0]->offsetY, -30);
    ASSERT_TRUE(gfx.shadow);
    EXPECT_TRUE(gfx.mainTexture);
    EXPECT_TRUE(gfx.fogMap) << "town/fogmaps/house.png";
    // A frame set without a path shares the main texture and keeps it alive on its own.
    EXPECT_EQ(gfx.listA[3][0]->texture.Get(), gfx.mainTexture.Get());
    gfx.mainTexture.Reset();
    EXPECT_EQ(gfx.listA[3][0]->texture->Width(), 68);
    // The folder goes in just before the file name, whatever the depth; a path without a slash
    // gets it at the front.
    EXPECT_EQ(FogMapPath("town/house.png"), "town/fogmaps/house.png");
    EXPECT_EQ(FogMapPath("a/b/c.png"), "a/b/fogmaps/c.png");
    EXPECT_EQ(FogMapPath("plain.png"), "fogmaps/plain.png");
}

TEST_F(LetFiles, OneSliceNoBlocksAndAMissingTexture)
{
    CTownObjectGfx gfx;
    ASSERT_TRUE(Read(WriteLetFile(House(1, 26, 1, 1, "plain.png")), gfx));
    EXPECT_EQ(gfx.slices.size(), 1u);
    EXPECT_TRUE(gfx.listA.empty());
    EXPECT_TRUE(gfx.listB.empty());
    // The archive holds no fog map for this picture. That is no error: the read above still
    // succeeded.
    EXPECT_FALSE(gfx.fogMap);
    // A missing main texture reads the whole file and reports false.
    CTownObjectGfx missing;
    // Unlike a malformed file, this one is well formed, so its id and its 1 + 2 - 1 = 2 slices are
    // kept although the result is false.
    EXPECT_FALSE(Read(WriteLetFile(House(2, 26, 1, 2, "nowhere.png")), missing));
    EXPECT_EQ(missing.slices.size(), 2u);
    EXPECT_EQ(missing.id, 2);
    EXPECT_FALSE(missing.mainTexture);
    // Paths that leave the archive load nothing.
    for (const char* path : {"../town/house.png", "/town/house.png", "c:town/house.png", "town/../../house.png"}) {
        TTownTexture t;
        EXPECT_FALSE(LoadObjectTexture(path, t)) << path;
    }
    TTownTexture t;
    EXPECT_TRUE(LoadObjectTexture("TOWN\\House.PNG", t)) << "either slash, any case";
}

TEST_F(LetFiles, RefusedFilesChangeNothing)
{
    const std::string good = WriteLetFile(House(3, 30, 1, 1, "plain.png"));
    struct Case {
        const char* why;
        std::string bytes;
    };
    SLetFile zero = House(3, 30, 0, 0, "plain.png");
    SLetFile negative = House(3, 30, 1, 1, "plain.png");
    negative.blocks = {{-1, {}, 0, 0, {}, ""}};
    SLetFile huge = House(3, 30, 1, 1, "plain.png");
    // Kind 66 would be group 64, one past the last; kind 65 below is group 63, the last one
    // allowed.
    huge.blocks = {{2 + 64, {}, 0, 0, {}, ""}};
    SLetFile under = House(3, 30, 1, 1, "plain.png");
    under.blocks = {{2 + 63, {}, 0, 0, {}, ""}};
    SLetFile site = House(3, 30, 1, 1, "plain.png");
    // A kind-1 block has to name a picture of its own. An empty path, which elsewhere means the
    // main texture, is refused here.
    site.blocks = {{1, {}, 0, 0, {{0, 0, 1, 1}}, ""}};
    std::string bigCount = good;
    bigCount[36] = '\x10';  // the class block claims 16 words more than the file holds
    std::vector<Case> cases = {
        {"first byte", std::string("\x01") + good.substr(1)},
        {"magic", good.substr(0, 1) + "S" + good.substr(2)},
        {"truncated header", good.substr(0, 39)},
        {"truncated path", good.substr(0, good.size() - 8)},
        {"class block count", bigCount},
        {"A + B = 0", WriteLetFile(zero)},
        {"negative kind", WriteLetFile(negative)},
        {"kind past the group cap", WriteLetFile(huge)},
        {"construction without its path", WriteLetFile(site)},
    };
    // The target is filled from a good file first. Each refused file must leave its 64 groups
    // standing, so a reader has to check everything before it writes to the object.
    CTownObjectGfx gfx;
    ASSERT_TRUE(Read(WriteLetFile(under), gfx)) << "the last group under the cap";
    ASSERT_EQ(gfx.listA.size(), 64u);
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.bytes, gfx)) << c.why;
        EXPECT_EQ(gfx.listA.size(), 64u) << c.why;
        EXPECT_EQ(gfx.listA[63].size(), 1u) << c.why;
        EXPECT_EQ(gfx.id, 3) << c.why;
    }
    // The skip rule steps over a block without reading it.
    const SLetFile skip = House(4, 30, 1, 1, "plain.png");
    // Every part of this block has a length other than zero, so a skip that forgot one of them
    // would not end at the last byte.
    SLetBlock block{9, {1, 2, 3}, 0, 0, {{0, 0, 1, 1}, {1, 1, 1, 1}}, "x.png"};
    SLetFile withBlock = skip;
    withBlock.blocks = {block};
    const std::string a = WriteLetFile(skip), b = WriteLetFile(withBlock);
    // A file without blocks ends right after its block count, so its size is the offset at which
    // the first block of the other file begins.
    const std::size_t blockStart = a.size();
    CLetCursor cursor(reinterpret_cast<const std::uint8_t*>(b.data()) + blockStart, b.size() - blockStart);
    ASSERT_TRUE(SkipFrameSetBlock(cursor));
    EXPECT_EQ(cursor.Left(), 0u);
    // In order: kind, parameter count, three parameters, offset, frame count, two frames of 16
    // bytes, path length, the path, and one word after it, 78 bytes in all. The path takes 6 bytes
    // for its five characters.
    EXPECT_EQ(b.size() - blockStart, 4u + 4 + 12 + 8 + 4 + 32 + 4 + 6 + 4);
}

// A reader whose group hook declines every group, having read its kind word or not.
struct CDecliningReader : CLetReader {
    bool readsKind = false;
    // False from this hook means that the group was declined, not that reading failed: the reader
    // then passes over the block, provided the kind word was taken from the cursor.
    bool ReadGroupBlock(CLetCursor& cursor, CTownObjectGfx&) override
    {
        std::uint32_t kind = 0;
        if (readsKind)
            cursor.U32(kind);
        return false;
    }
};

TEST_F(LetFiles, EachBlockCheckRefusesAtItsEdge)
{
    const SLetFile house = House(3, 30, 1, 1, "plain.png");
    const std::size_t start = WriteLetFile(house).size();  // the first block's kind word
    const auto file = [&](std::vector<SLetBlock> blocks) {
        SLetFile f = house;
        f.blocks = std::move(blocks);
        return WriteLetFile(f);
    };
    // The bytes are taken by value, so cutting one case leaves the file it was made from whole.
    const auto cut = [](std::string bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // With no parameters the frames begin 20 bytes into the block: kind 4, parameter count 4,
    // offset 8, frame count 4. The two frames take 32 bytes, so a cut at 20 + 31 lacks one byte
    // and a cut at 20 + 32 lacks the path length.
    const SLetBlock frames{3, {}, 0, 0, {{0, 0, 1, 1}, {1, 1, 1, 1}}, ""};
    // Without frames the path begins after 20 + 4 bytes. It needs 6 bytes and a word of 4 after
    // it, so the cuts at 5, and at 6 + 3, each stop one byte short.
    const SLetBlock path{3, {}, 0, 0, {}, "x.png"};
    std::string count = file({frames});
    // The four bytes before the first block are the block count, lowest byte first, so 01 10 reads
    // as 0x1001.
    count[start - 4] = '\x01';
    count[start - 3] = '\x10';  // 4097 blocks
    struct Case {
        const char* why;
        std::string bytes;
        bool read;
    };
    const std::vector<Case> cases = {
        {"parameters at the cap", file({{3, std::vector<std::uint32_t>(64, 1), 0, 0, {}, ""}}), true},
        {"parameters one above the cap", file({{3, std::vector<std::uint32_t>(65, 1), 0, 0, {}, ""}}), false},
        {"parameters past the end", cut(file({{3, {1, 2, 3}, 0, 0, {}, ""}}), start + 8 + 8), false},
        {"frames one byte past the end", cut(file({frames}), start + 20 + 31), false},
        {"frames whole, no path length", cut(file({frames}), start + 20 + 32), false},
        {"path one byte past the end", cut(file({path}), start + 24 + 5), false},
        {"path without the word after it", cut(file({path}), start + 24 + 6 + 3), false},
        {"path and the word after it", file({path}), true},
        {"blocks one above the cap", count, false},
        {"a block counted but missing", cut(file({frames, frames}), file({frames}).size()), false},
        {"second list at the cap", file(std::vector<SLetBlock>(64, {2, {}, 0, 0, {}, ""})), true},
        {"second list one above the cap", file(std::vector<SLetBlock>(65, {2, {}, 0, 0, {}, ""})), false},
    };
    for (const Case& c : cases) {
        // Each case gets a new object, whose id is 0; it must still be 0 after a refusal, even one
        // that comes late in the file.
        CTownObjectGfx gfx;
        EXPECT_EQ(Read(c.bytes, gfx), c.read) << c.why;
        EXPECT_EQ(gfx.id, c.read ? 3 : 0) << c.why;
    }

    // A hook that declines a group must have read its kind word; the block is then skipped whole.
    const std::string group = file({{5, {7}, 0, 0, {{0, 0, 1, 1}}, "x.png"}});
    CDecliningReader reader;
    CTownObjectGfx gfx;
    const auto readWith = [&](const std::string& bytes) {
        return reader.ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), gfx);
    };
    EXPECT_FALSE(readWith(group)) << "declined without reading the kind";
    reader.readsKind = true;
    EXPECT_TRUE(readWith(group)) << "declined and skipped";
    // The declined group left nothing behind in the object, although its block was passed over to
    // the end.
    EXPECT_TRUE(gfx.listA.empty());
    EXPECT_FALSE(readWith(cut(group, group.size() - 1))) << "declined, the skip runs past the end";
}

// Each word read, skip and step back of the cursor refuses where the bytes end (or begin), one
// past what it may take; a refused cursor stays refused.
TEST(LetCursor, EachStepRefusesOnePastTheBytesAndStaysRefused)
{
    // All eight bytes differ, so a value shows where it was read and in which order: 55 66 77 88
    // gives 0x88776655, lowest byte first.
    const std::uint8_t bytes[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const struct {
        const char* what;
        std::size_t before;  // bytes passed over first
        // The narrow reads still use up a whole word: the 16-bit one returns 0x6655 and the 8-bit
        // one 0x55, but both move from 4 to 8 and both refuse when only three bytes are left.
        std::function<bool(CLetCursor&)> step;
        bool ok;
        std::size_t at;  // the cursor's position afterwards
    } cases[] = {
        {"a word with four bytes left", 4, Word<std::uint32_t>(&CLetCursor::U32, 0x88776655u), true, 8},
        {"a word with three left", 5, Word<std::uint32_t>(&CLetCursor::U32, 0), false, 5},
        {"a 16-bit word with four left", 4, Word<std::uint16_t>(&CLetCursor::U16Word, 0x6655), true, 8},
        {"a 16-bit word with three left", 5, Word<std::uint16_t>(&CLetCursor::U16Word, 0), false, 5},
        {"an 8-bit word with four left", 4, Word<std::uint8_t>(&CLetCursor::U8Word, 0x55), true, 8},
        {"an 8-bit word with three left", 5, Word<std::uint8_t>(&CLetCursor::U8Word, 0), false, 5},
        {"a skip to the end", 0, [](CLetCursor& c) { return c.Skip(8); }, true, 8},
        {"a skip one past the end", 0, [](CLetCursor& c) { return c.Skip(9); }, false, 0},
        {"back to the start", 4, [](CLetCursor& c) { return c.Back(4); }, true, 0},
        {"back one before the start", 4, [](CLetCursor& c) { return c.Back(5); }, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLetCursor cursor(bytes, sizeof bytes);
        ASSERT_TRUE(cursor.Skip(c.before));
        EXPECT_EQ(c.step(cursor), c.ok);
        EXPECT_EQ(cursor.Ok(), c.ok);
        EXPECT_EQ(cursor.Position(), c.at);
        // These steps would be fine on a good cursor, such as going back to the start. After a
        // refusal they fail, and Left gives 0 even where bytes remain, so a caller may check once
        // after several reads.
        if (!c.ok) {
            std::uint32_t v = 0;
            EXPECT_FALSE(cursor.Back(cursor.Position()));
            EXPECT_FALSE(cursor.U32(v));
            EXPECT_EQ(cursor.Left(), 0u);
        }
    }
}

// A frame-set block passed over unread refuses at the word it lacks: each cut leaves the cursor
// before that word (or the skip it cannot make).
TEST(LetCursor, ASkippedFrameSetBlockRefusesAtTheWordItLacks)
{
    SLetFile plain = House(4, 30, 1, 1, "plain.png");
    SLetFile withBlock = plain;
    withBlock.blocks = {{9, {1, 2, 3}, 0, 0, {{0, 0, 1, 1}, {1, 1, 1, 1}}, "x.png"}};
    const std::string a = WriteLetFile(plain), b = WriteLetFile(withBlock);
    // The block: its kind, the parameter count and the three parameters, an offset of 8 bytes,
    // the frame count and two frames of 16 bytes, the path's length and the path with its word.
    const std::string block = b.substr(a.size());
    ASSERT_EQ(block.size(), 4u + 4 + 12 + 8 + 4 + 32 + 4 + 6 + 4);
    const struct {
        const char* what;
        std::size_t size;  // the block cut to this many bytes
        // The parameters and the offset are passed over in one skip of 12 + 8 bytes, so a cut
        // anywhere in them stops at 8. The path and its word are one skip too, which is why the
        // last cut stops at 68, where the path begins.
        std::size_t stop;  // where the cursor stands when refused
    } cuts[] = {
        {"no kind word", 3, 0},
        {"no parameter count", 7, 4},
        {"the parameters and offset cut", 4 + 4 + 19, 8},
        {"no frame count", 4 + 4 + 20 + 3, 28},
        {"the frames cut", 4 + 4 + 20 + 4 + 31, 32},
        {"no path length", 4 + 4 + 20 + 4 + 32 + 3, 64},
        {"the path cut", block.size() - 1, 68},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        CLetCursor cursor(reinterpret_cast<const std::uint8_t*>(block.data()), c.size);
        EXPECT_FALSE(SkipFrameSetBlock(cursor));
        EXPECT_FALSE(cursor.Ok());
        EXPECT_EQ(cursor.Position(), c.stop);
    }
}

TEST(LetCursor, AGroupBlockWithoutItsKindWordIsRefused)
{
    // One byte short of a kind word. The group hook is called directly here, so it has to notice
    // the end of the bytes by itself.
    const std::uint8_t three[3] = {5, 0, 0};
    CLetCursor cursor(three, sizeof three);
    CLetReader reader;
    CTownObjectGfx gfx;
    EXPECT_FALSE(reader.ReadGroupBlock(cursor, gfx));
    EXPECT_FALSE(cursor.Ok());
    EXPECT_EQ(cursor.Position(), 0u);
    EXPECT_TRUE(gfx.listA.empty());
}

TEST_F(LetFiles, AnObjectFileIsReadOnlyByNameFromTheArchive)
{
    archive.Write("house.let", WriteLetFile(House(3, 30, 1, 1, "plain.png")));
    ASSERT_TRUE(archive.Mount());
    CLetReader reader;
    CTownObjectGfx gfx;
    EXPECT_FALSE(reader.ReadLet(nullptr, gfx));
    EXPECT_FALSE(reader.ReadLet("missing.let", gfx));
    EXPECT_EQ(gfx.id, 0);
    // The archive pointer is global, so it is put back at once and the result is checked only
    // afterwards. The last read of the same name then succeeds, which shows that the missing
    // archive alone caused the refusal.
    NVelLib::CArchiveManager* const archives = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = nullptr;
    const bool withoutArchive = reader.ReadLet("house.let", gfx);
    NVelLib::g_pArchiveMgr = archives;
    EXPECT_FALSE(withoutArchive);
    EXPECT_EQ(gfx.id, 0);
    EXPECT_TRUE(reader.ReadLet("house.let", gfx));
    EXPECT_EQ(gfx.id, 3);
}

TEST_F(LetFiles, ClassValuesAreReadFromTheirFile)
{
    std::string values = WriteLetFile(House(3, 30, 1, 1, "plain.png"));
    // 36 bytes of header and the 4 of the class value count. The cut at 35 ends before the count,
    // the one at 39 inside it, and the 40 bytes promise a value that does not follow.
    values.resize(40);
    values[36] = '\x01';  // one value, whose word is missing
    archive.Write("cut35.let", values.substr(0, 35));
    archive.Write("cut39.let", values.substr(0, 39));
    archive.Write("short.let", values);
    // The length 4 is given because the text contains zero bytes; without it the string would end
    // after the first byte and the value would be cut.
    archive.Write("one.let", values + std::string("\x2a\0\0\0", 4));
    ASSERT_TRUE(archive.Mount());
    // Starts with an old value, to show that a failed read empties the list instead of leaving
    // what was there.
    std::vector<std::uint32_t> read{9};
    for (const char* name : {"missing.let", "cut35.let", "cut39.let", "short.let"}) {
        EXPECT_FALSE(ReadClassValues(name, read)) << name;
        EXPECT_TRUE(read.empty()) << name;
    }
    ASSERT_TRUE(ReadClassValues("one.let", read));
    EXPECT_EQ(read, std::vector<std::uint32_t>{42});
}

TEST_F(LetFiles, FactoryVariants)
{
    CLightningView view;
    // The factory is not given the view, yet takes these values into account: code 30 yields the
    // nation, 2, and code 31 yields the seat level times four plus the nation, 1 x 4 + 2 = 6.
    view.m_base.m_nation = 2;
    view.m_base.m_seatLevel = 1;
    view.m_base.m_specialFlag = 1;
    // Code 62 tests both ends of a date range: 24 to 27 December give 21, while the 23rd, the 28th
    // and the 25th of November give 7. Code 1 changes only at 36, which becomes 8; its neighbours
    // 35 and 37 stay as they are.
    struct Case {
        int code, a, owner;
        std::uint8_t day, month;
        std::uint32_t variant;
    } cases[] = {
        {1, 36, 0, 1, 1, 8},         {1, 35, 0, 1, 1, 35},   {1, 37, 0, 1, 1, 37},  {41, 2, 0, 1, 1, 6},
        {41, 7, 0, 1, 1, 7},         {41, 3, 0, 1, 1, 7},    {41, 4, 0, 1, 1, 4},   {62, 3, 0, 25, 12, 21},
        {62, 3, 0, 24, 12, 21},      {62, 3, 0, 27, 12, 21}, {62, 3, 0, 23, 12, 7}, {62, 3, 0, 28, 12, 7},
        {62, 3, 0, 25, 11, 7},       {60, 0, 2, 1, 1, 1},    {60, 0, 1, 1, 1, 0},   {30, 0, 0, 1, 1, 2},
        {31, 0, 0, 1, 1, 1 * 4 + 2}, {34, 1, 0, 1, 1, 5},    {36, 3, 0, 1, 1, 14},  {37, 1, 0, 1, 1, 14},
        {38, 5, 0, 1, 1, 11},        {45, 6, 0, 1, 1, 13},   {46, 0, 0, 1, 1, 1},   {64, 1, 0, 1, 1, 6},
    };
    for (const Case& c : cases) {
        // The date has to stand before the object is made, since the variant of some codes depends
        // on it.
        SetDate(c.day, c.month);
        CTownObject* o = CreateTownObject(c.code, c.a, false, c.owner);
        auto* coded = dynamic_cast<CCodedTownObject*>(o);
        ASSERT_NE(coded, nullptr) << c.code;
        EXPECT_EQ(coded->Variant(), c.variant) << c.code << "/" << c.a << " on " << int(c.day) << "." << int(c.month);
        EXPECT_EQ(coded->Code(), std::uint32_t(c.code));
        EXPECT_EQ(coded->Owner(), std::uint32_t(c.owner));
        DestroyTownObject(o);
        // Destroying takes the pointer by reference and sets it to null, so the caller is not left
        // with a dangling one.
        EXPECT_EQ(o, nullptr);
    }
    // Objects with graphics of their own come only while loading; code 42 never.
    CTownObject* generic = CreateTownObject(7, 0, true, 1);
    ASSERT_NE(dynamic_cast<CGenericTownObject*>(generic), nullptr);
    EXPECT_EQ(generic->Code(), 7u);
    EXPECT_EQ(generic->Owner(), 1u);
    DestroyTownObject(generic);
    // The same code that gave an object above gives null without the loading flag, so callers
    // outside loading must be ready for null.
    EXPECT_EQ(CreateTownObject(7, 0, false, 1), nullptr);
    EXPECT_EQ(CreateTownObject(5, 0, false, 0), nullptr);
    EXPECT_EQ(CreateTownObject(42, 0, true, 0), nullptr);
    CTownObject* tree = CreateTownObject(5, 0, true, 0);
    EXPECT_NE(dynamic_cast<CTreeObject*>(tree), nullptr);
    DestroyTownObject(tree);
    // A loader of code 36 with class values (2, 1) takes entry 6 and places as orientation 1;
    // class values naming no entry are refused.
    SLetFile docks = House(20, 36, 1, 1, "plain.png");
    // The variant is the second value times four plus the first: 1 x 4 + 2 = 6. The second value
    // alone, 1, becomes the placement variant.
    docks.classValues = {2, 1};
    archive.Write("let/docks.let", WriteLetFile(docks));
    docks.classValues = {0, 4};
    archive.Write("let/docks_bad.let", WriteLetFile(docks));
    ASSERT_TRUE(archive.Mount());
    CTownObject* proto = CreateTownObject(36, 0, true, 0);
    ASSERT_TRUE(proto->Load("let/docks.let"));
    EXPECT_EQ(dynamic_cast<CCodedTownObject*>(proto)->Variant(), 6u);
    EXPECT_EQ(proto->PlacementVariant(), 1u);
    EXPECT_EQ(proto->Id(), 20);
    CTownObject* bad = CreateTownObject(36, 0, true, 0);
    EXPECT_FALSE(bad->Load("let/docks_bad.let")) << "variant 4 x 4 + 0 = 16 names no entry of 16";
    EXPECT_FALSE(bad->Load("let/missing.let"));
    proto->ResetGraphics();
    DestroyTownObject(proto);
    DestroyTownObject(bad);
}

TEST(TownObjectCatalog, SlotsAndTypeLists)
{
    CTownObjectCatalog cat;
    CTownObject* o = CreateTownObject(7, 0, true, 0);
    // The catalog takes the object over when Set returns true; this test never destroys it itself.
    // Capacity grows past the slot asked for, here to 250 for slot 150.
    ASSERT_TRUE(cat.Set(o, 150));
    EXPECT_EQ(cat.Capacity(), 250u);
    EXPECT_EQ(cat.HighestSlot(), 150u);
    for (std::uint32_t s = 1; s < 150; ++s)
        ASSERT_EQ(cat.At(s), nullptr);
    // A taken slot, slot 0 and slots past 16 bits are refused: nothing is lost.
    CTownObject* other = CreateTownObject(7, 0, true, 0);
    // After a refusal the object still belongs to the caller, so the same one can be offered again
    // and is accepted at 37.
    EXPECT_FALSE(cat.Set(other, 150));
    EXPECT_FALSE(cat.Set(other, 0));
    EXPECT_FALSE(cat.Set(other, 65536));
    EXPECT_TRUE(cat.Set(other, 37));
    // Removing the highest slot steps down to the next slot that holds an object.
    cat.Remove(150, true);
    EXPECT_EQ(cat.HighestSlot(), 37u);
    cat.Clear();
    EXPECT_EQ(cat.Capacity(), 0u);
    // The search starts at 1 even in an empty catalog, because slot 0 is never used for an object.
    EXPECT_EQ(cat.NextFreeSlot(), 1u);
    // Static prototypes 1-300 (type 7 at 10, 20 and 30), slots 301-305 in use.
    for (std::uint32_t s = 1; s <= 300; ++s) {
        CTownObject* p = CreateTownObject(s % 10 == 0 && s <= 30 ? 7 : 8, 0, true, 0);
        // These prototypes were not loaded from a file, so their type code and id are filled in by
        // hand before the type lists are built from them.
        p->GetGfx()->typeCode = static_cast<std::uint8_t>(s % 10 == 0 && s <= 30 ? 7 : 8);
        p->GetGfx()->id = static_cast<std::uint16_t>(s);
        ASSERT_TRUE(cat.Set(p, s));
    }
    // Freezing has to come after the last prototype and before the first object in use: it draws
    // the line at slot 300 that the removal and the slot search below keep to.
    cat.FreezeStatic();
    EXPECT_EQ(cat.TypeList(7), (std::vector<std::uint16_t>{10, 20, 30}));
    for (std::uint32_t s = 301; s <= 305; ++s)
        ASSERT_TRUE(cat.Set(CreateTownObject(9, 0, true, 0), s));
    EXPECT_EQ(cat.NextFreeSlot(), 306u);
    int n = -1;
    // An index outside the list wraps, and the index used is written back: of the three entries -1
    // means the last, 2, and 3 means the first, 0.
    EXPECT_EQ(cat.FindNthOfType(7, n), 30);
    EXPECT_EQ(n, 2);
    n = 3;
    EXPECT_EQ(cat.FindNthOfType(7, n), 10);
    EXPECT_EQ(n, 0);
    cat.Remove(20, false);
    EXPECT_NE(cat.At(20), nullptr) << "a prototype stays without force";
    // Slots 301 to 305 go and the prototypes stay; capacity shrinks to 301, which is slots 0 to
    // 300.
    cat.RemoveDynamic();
    EXPECT_EQ(cat.HighestSlot(), 300u);
    EXPECT_EQ(cat.Capacity(), 301u);
    // Sequential slots end at 16 bits and never hand out a prototype's slot.
    cat.SetSequential(true, 65535);
    EXPECT_EQ(cat.NextFreeSlot(), 65535u);
    // Slot 0 is the answer for no free slot. The counter does not wrap round to low numbers after
    // 65535.
    EXPECT_EQ(cat.NextFreeSlot(), 0u);
    cat.SetSequential(true, 300);
    // Slot 300 belongs to a prototype, so starting there yields nothing; 301 is the first start
    // that works.
    EXPECT_EQ(cat.NextFreeSlot(), 0u);
    cat.SetSequential(true, 301);
    EXPECT_EQ(cat.NextFreeSlot(), 301u);
    CTownObjectCatalog empty;
    // With nothing stored and nothing frozen there is no slot to step down from, and the highest
    // slot must stay 0.
    empty.RemoveDynamic();
    EXPECT_EQ(empty.HighestSlot(), 0u);
}
