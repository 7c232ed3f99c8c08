// The save stream: checked reads, the measuring pass, handle conversion and the load exception.
#include "Simulation/Templates/CMemStream.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the line number carried by the load exception, or 0 when the read goes through. An
// exception of another type passes on and fails the test.
int ReadFailure(CMemStream& s, void (*read)(CMemStream&))
{
    try {
        read(s);
    } catch (const CLoadExeption& e) {
        EXPECT_STREQ(e.GetFile(), "simulation\\templates\\MemStream");
        return e.GetLine();
    }
    return 0;
}

}  // namespace

TEST(MemStream, MeasuringPassAdvancesLikeTheRealPass)
{
    auto writer = [](CMemStream& s) {
        s.WriteU8(1);
        s.WriteU16(0x0302);
        s.WriteU32(0x07060504);
        s.WriteS64(-2);
        const char run[3] = {'a', 'b', 'c'};
        s.Write(run, 3);
    };
    // Without a buffer the stream just moves its position: 1 + 2 + 4 + 8 + 3 = 18.
    CMemStream measure;
    writer(measure);
    EXPECT_EQ(measure.GetPosition(), 18u);
    const auto bytes = WriteTwoPass(writer);
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(bytes[6], 7);
    // Offset 7 follows the fields of 1, 2 and 4 bytes. The low byte of -2 comes first, so 0xfe
    // stands here and the sign byte 0xff at 14.
    EXPECT_EQ(bytes[7], 0xfe);
    EXPECT_EQ(bytes[14], 0xff);
    EXPECT_EQ(bytes[15], 'a');
}

TEST(MemStream, RealPassNeverWritesPastItsBuffer)
{
    std::uint8_t buffer[4] = {};
    // The stream is told of 3 bytes though the array has 4, so buffer[3] shows an overrun. After
    // the U16, 2 + 4 exceeds 3 and the position stays at 2.
    CMemStream out(buffer, 3);
    out.WriteU16(1);
    EXPECT_THROW(out.WriteU32(2), NOrvane::CException);
    EXPECT_EQ(out.GetPosition(), 2u);
    EXPECT_EQ(buffer[3], 0);
}

TEST(MemStream, ReadsPastTheEndThrow111)
{
    const std::uint8_t three[3] = {1, 2, 3};
    CMemStream s3(three, 3);
    EXPECT_EQ(ReadFailure(s3, [](CMemStream& s) { s.ReadU32(); }), 111);
    EXPECT_EQ(s3.GetPosition(), 0u);

    const std::uint8_t four[4] = {1, 2, 3, 4};
    CMemStream s4(four, 4);
    EXPECT_EQ(s4.ReadU32(), 0x04030201u);
    EXPECT_EQ(ReadFailure(s4, [](CMemStream& s) { s.ReadU8(); }), 111);

    CMemStream s5(four, 4);
    // A null destination passes over bytes under the same length check. The refused 5 move
    // nothing, so the 4 on the next line still fit.
    EXPECT_EQ(ReadFailure(s5, [](CMemStream& s) { s.Read(nullptr, 5); }), 111);
    s5.Read(nullptr, 4);
    EXPECT_EQ(s5.GetRemaining(), 0u);
}

TEST(MemStream, ReadHandleConvertsToTheExpectedType)
{
    const auto bytes = WriteTwoPass([](CMemStream& s) {
        s.WriteU32(0x00220005u);  // a convoy handle
        s.WriteU32(0x00210005u);  // a town handle
    });
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    CStadtHandle town;
    in.ReadHandle(town);
    // The convoy value turns into the empty town handle, yet its four bytes are consumed, so the
    // next read starts on the second handle.
    EXPECT_EQ(town.GetValue(), 0x1ffffu);
    EXPECT_EQ(in.GetPosition(), 4u);
    in.ReadHandle(town);
    EXPECT_EQ(town.GetValue(), 0x00210005u);
}

TEST(MemStream, MarkerMismatchThrowsTheReadersNumber)
{
    const std::uint8_t bytes[2] = {'{', 'x'};
    CMemStream in(bytes, 2);
    in.ReadMarker('{', "welt", 206);
    try {
        // The first call consumed '{', so this one meets 'x' and throws with its own number, not
        // 206.
        in.ReadMarker('{', "welt", 242);
        FAIL();
    } catch (const CLoadExeption& e) {
        EXPECT_STREQ(e.GetFile(), "welt");
        EXPECT_EQ(e.GetLine(), 242);
    }
}

TEST(LoadExeption, KeepsAtMost59CharactersOfTheName)
{
    const std::string seventy(70, 'm');
    const CLoadExeption e(seventy.c_str(), 5);
    EXPECT_EQ(std::string(e.GetFile()), std::string(59, 'm'));
    EXPECT_STREQ(CLoadExeption(nullptr, 1).GetFile(), "");
}
