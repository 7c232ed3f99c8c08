/*
 * Checks the data files byte by byte: the header, the width of each value, the errors and the
 * limits on texts. Writing and appending open a path on disk, while reading goes by name through
 * the mounted test archive; so the tests write their files first, mount the archive and then open
 * them again. Errors in reading or writing values are thrown with a number, a text and details,
 * whereas a failed Open returns false and leaves the file closed.
 */
#include "Src/CVelFile.h"

#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using NTestSupport::CTestArchive;
using NVelLib::CVelFile;
using NVelLib::CVersionedFile;
using NVelLib::tagVersionInfo;

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file written by CVelFile, with the values given.
template <typename F>
std::string WriteVelFile(const std::string& path, F&& body, tagVersionInfo version = 14u)
{
    CVelFile f(version);
    EXPECT_TRUE(f.Open(path.c_str(), CVersionedFile::FileModeWrite));
    body(f);
    // Closed before the file is read back, so that bytes still held in the stream's buffer are on
    // disk.
    f.Close();
    return FileBytes(path);
}

// Expects a data-file exception with the code and, when given, the "filename" detail.
template <typename F>
void ExpectFileError(int number, const char* text, const char* fileName, F&& f)
{
    // The details start out empty, so without a file name no "filename" detail is expected.
    NTestSupport::VelErrorInfos infos;
    if (fileName)
        infos.emplace_back("filename", fileName);
    NTestSupport::ExpectVelError<NVelLib::CVFBaseException>(f, number, text, infos);
}

TEST(VersionInfo, ThreeBytesAndComparisons)
{
    // The first part takes the highest of the three bytes: 1 * 65536 + 2 * 256 + 3 is 0x010203.
    EXPECT_EQ(0x010203u, tagVersionInfo(1, 2, 3).value);
    EXPECT_EQ(0u, tagVersionInfo().value);
    EXPECT_LT(tagVersionInfo(13u), tagVersionInfo(14u));
    // The values compare as unsigned. As a signed number 0x80000000 would be negative and so below
    // 1.
    EXPECT_GT(tagVersionInfo(0x80000000u), tagVersionInfo(1u));
}

TEST(VelFile, ValuesAreWrittenLittleEndianWithTheOriginalWidths)
{
    CTestArchive archive;
    // Both long types take four bytes in the file, even where the platform's long has eight. A
    // text is its length in four bytes and then its characters, with no closing zero.
    const std::string bytes = WriteVelFile(archive.Path("values.dat"), [](CVelFile& f) {
        f << std::int32_t(-2) << std::uint32_t(0x01020304u) << long(-1) << static_cast<unsigned long>(5)
          << std::int16_t(-3) << std::uint16_t(0xABCD) << static_cast<signed char>(-4)
          << static_cast<unsigned char>(200) << true << "abc" << std::string() << NVelLib::CPoint(7, 8)
          << NVelLib::CRect(1, 2, 3, 4);
    });
    // The lengths are given because the literals contain zero bytes, at which a plain string would
    // end. The header is 28 bytes: the magic, its own size 0x1c at byte 8, the version 0x0e at
    // byte 12 and zeros.
    const std::string header("VELFILE\0\x1c\0\0\0\x0e\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 28);
    const std::string body("\xfe\xff\xff\xff\x04\x03\x02\x01\xff\xff\xff\xff\x05\0\0\0"
                           "\xfd\xff\xcd\xab\xfc\xc8\x01"
                           "\x03\0\0\0abc\0\0\0\0"
                           "\x07\0\0\0\x08\0\0\0\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0",
                           23 + 11 + 24);
    EXPECT_EQ(header + body, bytes);

    ASSERT_TRUE(archive.Mount());
    CVelFile f;
    // The file was written as values.dat: the archive finds names whatever their case.
    ASSERT_TRUE(f.Open("VALUES.dat", CVersionedFile::FileModeRead));
    std::int32_t i = 0;
    std::uint32_t u = 0;
    long l = 0;
    unsigned long ul = 0;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    signed char sc = 0;
    unsigned char uc = 0;
    bool b = false;
    // Not empty at first, so that reading an empty text has to clear it.
    std::string text, empty = "x";
    NVelLib::CPoint p;
    NVelLib::CRect r;
    f >> i >> u >> l >> ul >> s >> us >> sc >> uc >> b >> text >> empty >> p >> r;
    EXPECT_EQ(-2, i);
    EXPECT_EQ(0x01020304u, u);
    // The four bytes of ones have to be widened with their sign; without it a long of eight bytes
    // would hold 4294967295.
    EXPECT_EQ(-1, l);
    EXPECT_EQ(5u, ul);
    EXPECT_EQ(-3, s);
    EXPECT_EQ(0xABCD, us);
    EXPECT_EQ(-4, sc);
    EXPECT_EQ(200, uc);
    EXPECT_TRUE(b);
    EXPECT_EQ("abc", text);
    EXPECT_EQ("", empty);
    EXPECT_EQ(NVelLib::CPoint(7, 8), p);
    EXPECT_EQ(NVelLib::CRect(1, 2, 3, 4), r);
    EXPECT_EQ(0u, f.BytesLeft());
    // The file is used up to its last byte, so the next read fails. The error carries the name as
    // it was given to Open, in upper case.
    ExpectFileError(70, "EOF reached while accessing file", "VALUES.dat", [&] { f >> i; });
}

TEST(VelFile, HeaderChecksOnlyTheMagic)
{
    CTestArchive archive;
    const std::string good = WriteVelFile(
        archive.Path("v10.dat"), [](CVelFile& f) { f << std::int32_t(1); }, 10u);
    std::string odd = good;
    odd[7] = 'x';  // byte 7
    odd[8] = '\x99';  // header size
    odd[20] = '\x55';  // reserved bytes
    archive.Write("odd.dat", odd);
    // One byte less than the header's 28.
    archive.Write("short.dat", good.substr(0, 27));
    std::string garbled = good;
    garbled[3] = 'X';
    archive.Write("garbled.dat", garbled);
    ASSERT_TRUE(archive.Mount());

    CVelFile f;
    ASSERT_TRUE(f.Open("v10.dat", CVersionedFile::FileModeRead));
    EXPECT_EQ(10u, f.Version().value);
    f.Close();
    // Close puts the version back to the default of 14, though the file had 10, but keeps the file
    // name.
    EXPECT_EQ(14u, f.Version().value);
    EXPECT_STREQ("v10.dat", f.FileName());

    EXPECT_TRUE(f.Open("odd.dat", CVersionedFile::FileModeRead));
    f.Close();
    for (const char* bad : {"short.dat", "garbled.dat", "missing.dat"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(f.Open(bad, CVersionedFile::FileModeRead));
        EXPECT_FALSE(f.IsOpen());
        // A failed Open must not leave a version taken from the file it refused.
        EXPECT_EQ(14u, f.Version().value);
    }
}

TEST(VelFile, NoContainerNoRead)
{
    CTestArchive archive;
    WriteVelFile(archive.Path("a.dat"), [](CVelFile&) {});
    // The file lies on disk, but with no archive manager the read does not turn to the disk
    // instead.
    NVelLib::g_pArchiveMgr = nullptr;
    CVelFile f;
    EXPECT_FALSE(f.Open("a.dat", CVersionedFile::FileModeRead));
}

TEST(VelFile, WrongDirectionAndClosedFilesThrow)
{
    CTestArchive archive;
    const std::string path = archive.Path("w.dat");
    CVelFile w;
    ASSERT_TRUE(w.Open(path.c_str(), CVersionedFile::FileModeWrite));
    // The header is on disk as soon as Open returns, before any value is written or the file is
    // closed.
    EXPECT_EQ(28u, FileBytes(path).size());
    std::int32_t v = 0;
    // Reading from a file opened for writing gives the same error as using a closed one, and
    // without a file name.
    ExpectFileError(71, "File not open", nullptr, [&] { w >> v; });
    w << std::int32_t(9);
    w.Close();
    ExpectFileError(71, "File not open", nullptr, [&] { w << std::int32_t(1); });

    ASSERT_TRUE(archive.Mount());
    CVelFile r;
    ASSERT_TRUE(r.Open("w.dat", CVersionedFile::FileModeRead));
    ExpectFileError(71, "File not open", nullptr, [&] { r << std::int32_t(1); });
    r >> v;
    EXPECT_EQ(9, v);
    EXPECT_FALSE(w.Open((archive.Path("no/such/folder/x.dat")).c_str(), CVersionedFile::FileModeWrite));
}

TEST(VelFile, AppendKeepsHeaderAndVersion)
{
    CTestArchive archive;
    const std::string path = archive.Path("app.dat");
    WriteVelFile(
        path, [](CVelFile& f) { f << std::int32_t(1); }, 12u);
    CVelFile a;
    ASSERT_TRUE(a.Open(path.c_str(), CVersionedFile::FileModeAppend));
    // Appending takes the version from the file's header, here 12, in place of the object's own
    // 14.
    EXPECT_EQ(12u, a.Version().value);
    a << std::int32_t(2);
    a.Close();
    EXPECT_EQ(14u, a.Version().value);
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(std::string("\x01\0\0\0\x02\0\0\0", 8), bytes.substr(28));
    // Byte 12 is the low byte of the version: still 12, so appending did not write the header
    // anew.
    EXPECT_EQ('\x0c', bytes[12]);

    archive.Write("plain.txt", "not a data file at all");
    EXPECT_FALSE(a.Open(archive.Path("plain.txt").c_str(), CVersionedFile::FileModeAppend));
    EXPECT_FALSE(a.Open(archive.Path("missing.dat").c_str(), CVersionedFile::FileModeAppend));
    // Unlike writing, appending does not create a file that is missing.
    EXPECT_FALSE(std::filesystem::exists(archive.Path("missing.dat")));
}

TEST(VelFile, TextLengthsAreCheckedAgainstFieldAndFile)
{
    CTestArchive archive;
    WriteVelFile(archive.Path("texts.dat"), [](CVelFile& f) {
        f << "12345678"
          << "abc";
    });
    // A length of 4095 with fewer bytes behind it, and one of 4096.
    WriteVelFile(archive.Path("long.dat"), [](CVelFile& f) { f << std::uint32_t(4095) << "x"; });
    WriteVelFile(archive.Path("huge.dat"), [](CVelFile& f) { f << std::string(4096, 'a'); });
    WriteVelFile(archive.Path("max.dat"), [](CVelFile& f) { f << std::string(4095, 'a'); });
    ASSERT_TRUE(archive.Mount());

    CVelFile f;
    ASSERT_TRUE(f.Open("texts.dat", CVersionedFile::FileModeRead));
    // Eight characters need nine bytes with the closing zero. The length is checked before
    // anything is copied, so the old content stays.
    char small[8] = "keep";
    NTestSupport::ExpectVelError<NVelLib::CVFExceptionBadLength>([&] { f >> small; }, 74, "Invalid length in file",
                                                                 {{"filename", "texts.dat"}, {"length", "8"}});
    EXPECT_STREQ("keep", small);
    f.Close();
    ASSERT_TRUE(f.Open("texts.dat", CVersionedFile::FileModeRead));
    char fits[9];
    f >> fits;
    EXPECT_STREQ("12345678", fits);
    f.Close();

    std::string s;
    // The two are refused for different reasons. 4095 is within the limit, but one byte follows it
    // in the file; the 4096 characters are all there, but one over the limit.
    for (const auto& [bad, length] : {std::pair{"long.dat", "4095"}, std::pair{"huge.dat", "4096"}}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(f.Open(bad, CVersionedFile::FileModeRead));
        NTestSupport::ExpectVelError<NVelLib::CVFExceptionBadLength>([&] { f >> s; }, 74, "Invalid length in file",
                                                                     {{"filename", bad}, {"length", length}});
        f.Close();
    }
    ASSERT_TRUE(f.Open("max.dat", CVersionedFile::FileModeRead));
    f >> s;
    EXPECT_EQ(4095u, s.size());
}

TEST(VelFile, OpenRefusesANullNameAndAnUnknownMode)
{
    CTestArchive archive;
    const std::string path = archive.Path("m.dat");
    CVelFile f;
    EXPECT_FALSE(f.Open(nullptr, CVersionedFile::FileModeWrite));
    EXPECT_FALSE(f.Open(path.c_str(), CVersionedFile::FileModeAppend + 1));
    EXPECT_FALSE(f.IsOpen());
    // The mode is checked before the disk is touched, so a refused Open leaves no empty file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The device that is always full: the header fits in the stream's buffer, its flush fails.
TEST(VelFile, AFullDiscRefusesTheOpen)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CVelFile f;
    // Because Open flushes the header itself, a full device shows here and not at some later
    // write.
    EXPECT_FALSE(f.Open("/dev/full", CVersionedFile::FileModeWrite));
    EXPECT_FALSE(f.IsOpen());
}

TEST(VelFile, ATextFieldOfNoBytesAndAnOversizedReadAreRefused)
{
    CTestArchive archive;
    WriteVelFile(archive.Path("t.dat"), [](CVelFile& f) { f << "ab"; });
    ASSERT_TRUE(archive.Mount());
    CVelFile f;
    ASSERT_TRUE(f.Open("t.dat", CVersionedFile::FileModeRead));
    char field[4] = "xyz";
    // A null buffer and a size of zero are treated alike: both report the length 0, whatever size
    // came with the null.
    for (const auto& [buffer, size] : {std::pair<char*, std::size_t>{nullptr, 4}, {field, 0}}) {
        NTestSupport::ExpectVelError<NVelLib::CVFExceptionBadLength>(
            [&] { f.ReadText(buffer, size); }, 74, "Invalid length in file", {{"filename", "t.dat"}, {"length", "0"}});
    }
    EXPECT_STREQ("xyz", field);
    // Nothing was taken: the text still reads whole.
    f.ReadText(field, sizeof field);
    EXPECT_STREQ("ab", field);
    f.Close();
    // A size past 32 bits exists only where unsigned long is wider than that.
    if (sizeof(unsigned long) > 4) {
        ASSERT_TRUE(f.Open("t.dat", CVersionedFile::FileModeRead));
        ExpectFileError(70, "EOF reached while accessing file", "t.dat",
                        [&] { f.Read(field, (unsigned long)(0xFFFFFFFFull + 1)); });
        // The refused read took nothing: four bytes of length and the two characters are still
        // there.
        EXPECT_EQ(6u, f.BytesLeft());
    }
}

}  // namespace
