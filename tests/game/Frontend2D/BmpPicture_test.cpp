// The logo bitmaps' reader: the size and pixels of the pictures it takes, and each of its
// refusals on a picture that fails only that check.
#include "Frontend2D/BmpPicture.h"

#include "support/BmpWriter.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string Bitmap(int w, int h, int bits = 24)
{
    return NTestSupport::BitmapBytes(w, h, bits, '\0');
}

void Put(std::string& s, std::size_t at, std::uint32_t v, int n)
{
    NTestSupport::PutLittleEndian(s, at, v, n);
}

bool Sized(const std::string& s, int& w, int& h)
{
    return NBmpPicture::ReadSize(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), w, h);
}

}  // namespace

TEST(BmpPicture, TakesUncompressedTwentyFourAndThirtyTwoBitsAtTheSideLimits)
{
    const struct {
        int w, h, bits;
        bool taken;
    } cases[] = {{96, 64, 24, true},     {96, 64, 32, true},  {1, 1, 24, true},     {4096, 1, 24, true},
                 {4097, 1, 24, false},   {1, 4096, 24, true}, {1, 4097, 24, false}, {96, -64, 24, true},
                 {96, -4097, 24, false}, {0, 64, 24, false},  {96, 0, 24, false},   {-96, 64, 24, false},
                 {96, 64, 8, false},     {96, 64, 16, false}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(Sized(Bitmap(c.w, c.h, c.bits), w, h), c.taken) << c.w << "x" << c.h << "@" << c.bits;
        if (c.taken) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h < 0 ? -c.h : c.h);
        }
    }
}

TEST(BmpPicture, EachHeaderCheckRefusesOnItsOwn)
{
    const std::string good = Bitmap(3, 2);
    int w = 0, h = 0;
    ASSERT_TRUE(Sized(good, w, h));
    std::string s = good;
    s[1] = 'X';  // no "BM"
    EXPECT_FALSE(Sized(s, w, h));
    s = good;
    Put(s, 14, 39, 4);  // an info header below 40 bytes
    EXPECT_FALSE(Sized(s, w, h));
    s = good;
    Put(s, 26, 2, 2);  // two planes
    EXPECT_FALSE(Sized(s, w, h));
    s = good;
    Put(s, 30, 1, 4);  // run-length packed
    EXPECT_FALSE(Sized(s, w, h));
    s = Bitmap(3, 2, 32);
    Put(s, 30, 3, 4);  // bit fields are taken at 32 bits ...
    EXPECT_TRUE(Sized(s, w, h));
    s = good;
    Put(s, 30, 3, 4);  // ... not at 24
    EXPECT_FALSE(Sized(s, w, h));
    s = good;
    Put(s, 10, 53, 4);  // pixels inside the headers
    EXPECT_FALSE(Sized(s, w, h));
    s = good;
    Put(s, 10, static_cast<std::uint32_t>(s.size()) + 1, 4);  // pixels behind the end
    EXPECT_FALSE(Sized(s, w, h));
    // The last row may lack its padding, not one byte of its pixels.
    const std::size_t lastRow = 54 + 12 + 9;
    EXPECT_TRUE(Sized(good.substr(0, lastRow), w, h));
    EXPECT_FALSE(Sized(good.substr(0, lastRow - 1), w, h));
    EXPECT_FALSE(Sized(good.substr(0, 53), w, h));
}

TEST(BmpPicture, PixelsComeTopRowFirstWhicheverWayTheFileStoresThem)
{
    for (int sign : {1, -1}) {
        std::string s = Bitmap(2, 2 * sign);
        // The first stored row: blue then green; the second: red then white.
        const unsigned char rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 6; ++i)
                s[54 + 8 * static_cast<std::size_t>(r) + static_cast<std::size_t>(i)] = static_cast<char>(rows[r][i]);
        NBmpPicture::SPicture p;
        ASSERT_TRUE(NBmpPicture::Read(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), p));
        ASSERT_EQ(p.pixels.size(), 4u);
        const std::uint32_t firstStored[2] = {0xff0000ffu, 0xff00ff00u};
        const std::uint32_t secondStored[2] = {0xffff0000u, 0xffffffffu};
        const std::uint32_t* top = sign > 0 ? secondStored : firstStored;
        EXPECT_EQ(p.pixels[0], top[0]) << sign;
        EXPECT_EQ(p.pixels[1], top[1]) << sign;
    }
}
