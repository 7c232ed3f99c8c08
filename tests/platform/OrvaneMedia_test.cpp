// The texture video player's refusals: each bad file below is made from the bytes of a good video
// that the media library's own writer makes, and fails exactly one of the player's checks; the
// sizes are tried at their edges (1 and 4096 open, 0 and 4097 do not).
#include "OrvaneArchive.h"
#include "OrvaneMedia.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace NOrvane::Media;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The stream type of a video stream in an ASF header, and that of a command stream (neither
// audio nor video).
constexpr std::array<std::uint8_t, 16> kVideoMedia = {0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                                      0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
constexpr std::array<std::uint8_t, 16> kCommandMedia = {0xC0, 0xCF, 0xDA, 0x59, 0xE6, 0x59, 0xD0, 0x11,
                                                        0xA3, 0xAC, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};

std::size_t Find(const Bytes& bytes, const std::uint8_t* what, std::size_t size, std::size_t from = 0)
{
    const auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), what, what + size);
    return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct VideoRefusals : ::testing::Test {
    NTestSupport::CTempFolder folder{"media"};
    arc_container archive = 0;
    ITextureVideoPlayer* player = nullptr;
    Bytes good;
    std::size_t fourcc = std::string::npos;  // the video stream's codec tag in the header

    void SetUp() override
    {
        const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu};
        const std::string path = folder / "good.wmv";
        ASSERT_TRUE(WriteTestVideo(path, 16, 16, 4, 10, colours, 2));
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::size_t video = Find(good, kVideoMedia.data(), kVideoMedia.size());
        ASSERT_NE(video, std::string::npos);
        fourcc = Find(good, reinterpret_cast<const std::uint8_t*>("WMV2"), 4, video);
        ASSERT_NE(fourcc, std::string::npos);
        archive = arc_CreateContainerEx("media", ARC_MODE_ARCHIVES_ONLY);
        ASSERT_TRUE(arc_AppendArchive(archive, folder.Path().c_str()));
        player = TextureVideoPlayer(archive);
    }
    void TearDown() override
    {
        if (player)
            player->Destroy();
        arc_ReleaseContainer(archive);
    }

    // Writes the bytes as "v/<name>" and reads the folder again with a new player (so call it
    // before naming the player).
    std::string Put(const std::string& name, const Bytes& bytes)
    {
        folder.Write("v/" + name, std::string(bytes.begin(), bytes.end()));
        arc_ReleaseContainer(archive);
        archive = arc_CreateContainerEx("media", ARC_MODE_ARCHIVES_ONLY);
        EXPECT_TRUE(arc_AppendArchive(archive, folder.Path().c_str()));
        player->Destroy();
        player = TextureVideoPlayer(archive);
        return "v/" + name;
    }
    // The good video with the size its header names (the bitmap header before the codec tag).
    Bytes Sized(std::uint32_t width, std::uint32_t height) const
    {
        Bytes b = good;
        PutU32(b, fourcc - 12, width);
        PutU32(b, fourcc - 8, height);
        return b;
    }
    // A refused open leaves the player as closed: no size, no frames, nothing to play.
    void ExpectClosed(const std::string& label)
    {
        int w = -1, h = -1;
        EXPECT_FALSE(player->VideoSize(w, h)) << label;
        EXPECT_EQ(w, 0) << label;
        EXPECT_EQ(h, 0) << label;
        EXPECT_EQ(player->FrameCount(), 0) << label;
        FrameDesc frame;
        player->Play();
        EXPECT_FALSE(player->NewFrame(frame)) << label;
        EXPECT_FALSE(player->EndReached()) << label;
    }
};

}  // namespace

TEST_F(VideoRefusals, TheGoodVideoOpensWithItsSizeAndFrames)
{
    const std::string name = Put("good.wmv", good);
    ASSERT_TRUE(player->Open(name.c_str()));
    int w = 0, h = 0;
    EXPECT_TRUE(player->VideoSize(w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(player->FrameCount(), 4);
}

TEST_F(VideoRefusals, EachBadFileIsRefusedAndLeavesThePlayerClosed)
{
    Bytes noVideo = good;
    std::copy(kCommandMedia.begin(), kCommandMedia.end(),
              noVideo.begin() + static_cast<std::ptrdiff_t>(Find(good, kVideoMedia.data(), kVideoMedia.size())));
    Bytes noDecoder = good;
    std::memcpy(noDecoder.data() + fourcc, "ZZZZ", 4);
    const std::string text = "This is a plain text and no video at all.\n";
    struct Case {
        const char* label;
        const char* name;
        Bytes bytes;
        bool written;
    };
    const Case cases[] = {
        {"missing", "none.wmv", {}, false},
        {"empty", "empty.wmv", {}, true},
        {"not a video", "text.wmv", Bytes(text.begin(), text.end()), true},
        {"cut inside its header", "cut.wmv", Bytes(good.begin(), good.begin() + 64), true},
        {"no video stream", "novideo.wmv", noVideo, true},
        {"no decoder for its codec", "nodecoder.wmv", noDecoder, true},
        {"width 0", "w0.wmv", Sized(0, 16), true},
        {"height 0", "h0.wmv", Sized(16, 0), true},
        {"width 4097", "w4097.wmv", Sized(4097, 16), true},
        {"height 4097", "h4097.wmv", Sized(16, 4097), true},
    };
    for (const Case& c : cases) {
        const std::string name = c.written ? Put(c.name, c.bytes) : std::string("v/") + c.name;
        EXPECT_FALSE(player->Open(name.c_str())) << c.label;
        ExpectClosed(c.label);
        // The same player still opens a good video afterwards.
        const std::string again = Put("good.wmv", good);
        EXPECT_TRUE(player->Open(again.c_str())) << c.label;
        player->Close();
    }
}

TEST_F(VideoRefusals, SizesFromOneTo4096Open)
{
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case& c : {Case{1, 16}, Case{16, 1}, Case{4096, 16}, Case{16, 4096}}) {
        const std::string name = Put("sized.wmv", Sized(c.width, c.height));
        ASSERT_TRUE(player->Open(name.c_str())) << c.width << " x " << c.height;
        int w = 0, h = 0;
        EXPECT_TRUE(player->VideoSize(w, h));
        EXPECT_EQ(w, static_cast<int>(c.width));
        EXPECT_EQ(h, static_cast<int>(c.height));
        EXPECT_TRUE(player->TextureSize(w, h));
        EXPECT_EQ(w, static_cast<int>(c.width));
        EXPECT_EQ(h, static_cast<int>(c.height));
        player->Close();
    }
}
