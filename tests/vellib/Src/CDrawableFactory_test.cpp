/*
 * Builds data files byte by byte and checks which class the drawable factory makes from them, and
 * when it returns null or throws. Record or OldRecord supplies the factory record and OldHeader
 * the drawable header after it; Load writes both into the test archive, mounts it and calls
 * CreateType. The fixture publishes its own factory through g_pDrawableFab, so types registered in
 * one test are registered on that test's factory. CIconLike serves as a registered class that the
 * checks can tell from a plain CDrawable.
 */
#include "Src/CDrawableFactory.h"

#include "Drawables/CScreen.h"
#include "Src/CDrawable.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"
#include "datagen/ScreenManifest.h"
#include "support/TestArchive.h"
#include "support/VelErrorCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using NVelLib::CDrawable;
using NVelLib::CDrawableFactory;
using NVelLib::CVelFile;
using NVelLib::CVersionedFile;

namespace {

// Writes the value with its lowest byte first: 500, which is 0x1F4, becomes F4 01 00 00. The
// string must already reach to at + 4, since nothing here makes it grow.
void PutU32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

// Copies the text without a terminator. The records are filled with zeros beforehand, so the byte
// after a text that is shorter than its field ends it.
void PutText(std::string& s, std::size_t at, const std::string& text)
{
    std::memcpy(&s[at], text.data(), text.size());
}

// A factory record of version 11 and later.
std::string Record(const std::string& type, const std::string& name, const std::string& subtype = "")
{
    // The type has the 64 bytes from 16 up to the name at 80, and the name the 264 bytes from
    // there up to the subtype at 344. An empty subtype leaves that field zero, which sends the
    // factory on to the caller's subtype.
    std::string r(CDrawableFactory::RecordSize, '\0');
    PutText(r, 0, "SH_DWFAB");
    PutU32(r, 8, CDrawableFactory::RecordSize);
    PutText(r, 16, type);
    PutText(r, 80, name);
    PutText(r, 344, subtype);
    return r;
}

// A factory record of the versions below 11: the type by its id.
std::string OldRecord(std::uint32_t id, const std::string& name)
{
    // Here the id at 12 takes the place of the type's text, so the name moves forward to 16 and
    // there is no subtype.
    std::string r(CDrawableFactory::OldRecordSize, '\0');
    PutText(r, 0, "SH_DWFAB");
    PutU32(r, 8, CDrawableFactory::OldRecordSize);
    PutU32(r, 12, id);
    PutText(r, 16, name);
    return r;
}

// The 48-byte drawable header of the versions below 13, visible and enabled.
std::string OldHeader(int x, int y, int w, int h)
{
    std::string r(48, '\0');
    PutText(r, 0, "SH_DWB");
    PutU32(r, 8, 48);
    PutU32(r, 12, static_cast<std::uint32_t>(x));
    PutU32(r, 16, static_cast<std::uint32_t>(y));
    PutU32(r, 20, static_cast<std::uint32_t>(w));
    PutU32(r, 24, static_cast<std::uint32_t>(h));
    r[28] = 0x03;
    PutU32(r, 40, 7);
    return r;
}

// Binary mode keeps line-end bytes as they are, so sizes and contents match the file on disk. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data file of the version with the body after its header.
std::string VelFileBytes(const std::string& path, std::uint32_t version, const std::string& body)
{
    {
        // The inner block destroys the writer before the file is read back, so the result is the
        // finished file with its header.
        CVelFile f(version);
        EXPECT_TRUE(f.Open(path.c_str(), CVersionedFile::FileModeWrite));
        f.Write(body.data(), body.size());
    }
    return ReadAll(path);
}

// Each test gets a new factory and archive. TearDown clears the global pointer before the factory
// member is destroyed, so it never points to a dead factory.
class DrawableFactory : public ::testing::Test {
protected:
    void SetUp() override { NVelLib::g_pDrawableFab = &factory; }
    void TearDown() override { NVelLib::g_pDrawableFab = nullptr; }

    // Writes the file into the archive (mounted afresh) and creates its root under the parent.
    CDrawable* Load(const std::string& name, std::uint32_t version, const std::string& body,
                    NVelLib::CObject* parent = nullptr, const char* subtype = nullptr)
    {
        // Only the file left on disk matters here, and the returned bytes are dropped. Mounting
        // comes after the write so that the archive is taken up with the new file in it.
        VelFileBytes(archive.Path(name), version, body);
        EXPECT_TRUE(archive.Mount());
        return factory.CreateType(parent, name.c_str(), nullptr, subtype);
    }

    CDrawableFactory factory;
    NTestSupport::CTestArchive archive{"factory"};
};

CDrawable* MakeRaw(const std::string& name, NVelLib::CObject* parent)
{
    return CDrawable::CreateDrawableRaw(name, parent);
}

// A separate type, so that a dynamic_cast shows whether its own file creator ran or the one of
// another class.
class CIconLike : public CDrawable {
public:
    using CDrawable::CDrawable;
    static CDrawable* FromFile(const std::string& name, NVelLib::CObject* parent, CVelFile& file)
    {
        // The unique_ptr deletes the half-loaded drawable when LoadProperties fails, and the
        // caller then gets null instead of an object it would have to free.
        std::unique_ptr<CIconLike> d(new CIconLike(name, parent, ID_NONE));
        return d->LoadProperties(file) ? d.release() : nullptr;
    }
};

TEST_F(DrawableFactory, RegistrationsKeepTheFirstOfAnIdOrAName)
{
    EXPECT_EQ(0u, factory.StringToTypeId("CScreen"));
    EXPECT_EQ(17u, factory.StringToTypeId("CDrawable"));
    EXPECT_EQ(NVelLib::TYPEID_INVALID, factory.StringToTypeId("CIconButton"));
    // The next id is the lowest free one. The loop below finds the same number by asking for ids
    // from 0 upward until one has no name.
    const unsigned int next = factory.NextTypeId();
    unsigned int firstFree = 0;  // the first id no library class holds
    for (std::string held; factory.TypeIdToString(firstFree, held);)
        ++firstFree;
    EXPECT_EQ(firstFree, next);

    EXPECT_TRUE(factory.RegisterType("CIconButton", 99, &CIconLike::FromFile, &MakeRaw));
    // Id 99 is taken, so the whole registration is refused and the name stays unknown as well.
    EXPECT_FALSE(factory.RegisterType("CStretchBg", 99, nullptr, &MakeRaw));
    EXPECT_EQ(NVelLib::TYPEID_INVALID, factory.StringToTypeId("CStretchBg"));
    // The name is taken this time, and id 200 must stay free, as the lookup below confirms.
    EXPECT_FALSE(factory.RegisterType("CDrawable", 200, nullptr, &MakeRaw));
    std::string name = "kept";
    EXPECT_FALSE(factory.TypeIdToString(200, name));
    // A failed lookup leaves the caller's string as it was.
    EXPECT_EQ("kept", name);
    EXPECT_TRUE(factory.TypeIdToString(99, name));
    EXPECT_EQ("CIconButton", name);
    EXPECT_EQ(next, factory.NextTypeId());
    // The refused attempt left CStretchBg unused, so it can still be registered. Taking the lowest
    // free id moves NextTypeId on, past any ids already held.
    EXPECT_TRUE(factory.RegisterType("CStretchBg", next, nullptr, &MakeRaw));
    unsigned int free = next + 1;  // the next id no library class holds
    for (std::string held; factory.TypeIdToString(free, held);)
        ++free;
    EXPECT_EQ(free, factory.NextTypeId());

    // A class registered without a file creator is made raw but not from a file.
    std::unique_ptr<CDrawable> raw(factory.CreateTypeRaw("CStretchBg", "Bg", nullptr));
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ("Bg", raw->GetName());
    EXPECT_EQ(nullptr, factory.CreateTypeRaw("CNothing", "x", nullptr));
}

TEST_F(DrawableFactory, CopiesTakeTheSourcesBaseProperties)
{
    CDrawable source("Source", nullptr, CDrawable::ID_NONE);
    source.SetPos(12, 34);
    source.SetSize(56, 78);
    // A new drawable is visible, so only a hidden source shows that the copy takes over the
    // visibility too.
    source.Show(false);
    std::unique_ptr<CDrawable> copy(factory.CreateTypeCopy("CDrawable", "Copy", nullptr, &source));
    ASSERT_NE(nullptr, copy);
    // The name comes from the argument and is not copied from the source.
    EXPECT_EQ("Copy", copy->GetName());
    int w = 0, h = 0;
    copy->Size(w, h);
    NVelLib::CPoint p;
    copy->Pos(p);
    EXPECT_EQ(12, p.x);
    EXPECT_EQ(34, p.y);
    EXPECT_EQ(56, w);
    EXPECT_EQ(78, h);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_EQ(nullptr, factory.CreateTypeCopy("CNothing", "Copy", nullptr, &source));
}

TEST_F(DrawableFactory, RecordsOfEveryVersionChooseTheirClass)
{
    ASSERT_TRUE(factory.RegisterType("CIconButton", 119, &CIconLike::FromFile, &MakeRaw));
    // Version 10: the type by its id; an id without a class gives null and no exception.
    std::unique_ptr<CDrawable> old(Load("old.dwb", 10, OldRecord(17, "Old") + OldHeader(1, 2, 30, 40)));
    // Id 17 is CDrawable, the same number that StringToTypeId gives for that name.
    ASSERT_NE(nullptr, old);
    EXPECT_EQ("CDrawable", old->ClassName());
    EXPECT_EQ("Old", old->GetName());
    EXPECT_EQ(30, old->Rect().right - old->Rect().left);
    EXPECT_EQ(nullptr, Load("none.dwb", 10, OldRecord(500, "None") + OldHeader(1, 2, 30, 40)));

    // Version 11: the record's subtype, else the caller's, else the class.
    std::unique_ptr<CDrawable> sub(
        Load("sub.dwb", 11, Record("CButton", "Sub", "CIconButton") + OldHeader(0, 0, 8, 8)));
    ASSERT_NE(nullptr, sub);
    // The record names CButton as its type, but its subtype CIconButton decides which creator
    // runs.
    EXPECT_NE(nullptr, dynamic_cast<CIconLike*>(sub.get()));
    std::unique_ptr<CDrawable> given(
        Load("given.dwb", 11, Record("CButton", "Given") + OldHeader(0, 0, 8, 8), nullptr, "CIconButton"));
    // The record's subtype is empty here, so the one passed to CreateType is used.
    EXPECT_NE(nullptr, dynamic_cast<CIconLike*>(given.get()));
    std::unique_ptr<CDrawable> plain(Load("plain.dwb", 12, Record("CDrawable", "Plain") + OldHeader(0, 0, 8, 8)));
    // This check has to come first: a dynamic_cast of null also gives null, so the next line would
    // pass with no drawable at all.
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, dynamic_cast<CIconLike*>(plain.get()));
}

// From version 11 on, a class name the factory does not know raises an exception, whereas an
// unknown id in version 10 gives null. The details name the type and also the subtype if there is
// one, from the record or from the caller. CIconButton fails too, because this test registers no
// types.
TEST_F(DrawableFactory, AClassThatCannotBuildThrowsWithTheRecordsNames)
{
    using NTestSupport::VelErrorInfos;
    const std::string header = OldHeader(0, 0, 8, 8);
    NTestSupport::ExpectVelError<NVelLib::CDFExceptionLoadFailed>(
        [&] { Load("a.dwb", 11, Record("CWindmill", "Ok") + header); }, 92, "Drawable loading failed",
        VelErrorInfos{{"drawable-name", "Ok"}, {"type", "CWindmill"}});
    NTestSupport::ExpectVelError<NVelLib::CDFExceptionLoadFailed>(
        [&] { Load("b.dwb", 11, Record("CWindmill", "Ok", "CIconButton") + header); }, 92, "Drawable loading failed",
        VelErrorInfos{{"drawable-name", "Ok"}, {"type", "CWindmill"}, {"subtype", "CIconButton"}});
    NTestSupport::ExpectVelError<NVelLib::CDFExceptionLoadFailed>(
        [&] { Load("c.dwb", 11, Record("CWindmill", "Ok") + header, nullptr, "CFancy"); }, 92,
        "Drawable loading failed",
        VelErrorInfos{{"drawable-name", "Ok"}, {"type", "CWindmill"}, {"subtype", "CFancy"}});
    // A record that breaks off ends the creation with null.
    EXPECT_EQ(nullptr, Load("d.dwb", 11, Record("CDrawable", "Short").substr(0, 415)));
}

TEST_F(DrawableFactory, FilesAreFoundByNameOrInsideThePath)
{
    std::filesystem::create_directories(archive.Path("scripts"));
    // The file lies in a folder but is asked for below by its bare name, so it can be found only
    // through the factory's path.
    VelFileBytes(archive.Path("scripts/inside.dwb"), 12, Record("CDrawable", "Inside") + OldHeader(0, 0, 8, 8));
    std::filesystem::create_directories(archive.Path("menus"));
    ASSERT_TRUE(archive.Mount());
    EXPECT_EQ("scripts\\", factory.Path());
    EXPECT_EQ(nullptr, factory.CreateType(nullptr, "missing.dwb", nullptr, nullptr));
    EXPECT_EQ(nullptr, factory.CreateType(nullptr, static_cast<const char*>(nullptr), nullptr, nullptr));
    std::unique_ptr<CDrawable> inside(factory.CreateType(nullptr, "inside.dwb", nullptr, nullptr));
    ASSERT_NE(nullptr, inside);
    EXPECT_EQ("Inside", inside->GetName());

    // A folder that does not exist is refused and the old path stays in force.
    EXPECT_FALSE(factory.Path(archive.Path("nowhere")));
    EXPECT_EQ("scripts\\", factory.Path());
    const std::string menus = archive.Path("menus");
    // A backslash is added if the path has no separator at its end; the slash in the second call
    // is kept and nothing is added.
    EXPECT_TRUE(factory.Path(menus));
    EXPECT_EQ(menus + "\\", factory.Path());
    EXPECT_TRUE(factory.Path(menus + "/"));
    EXPECT_EQ(menus + "/", factory.Path());
}

TEST_F(DrawableFactory, SavingAnUnknownClassWritesNothing)
{
    const std::string path = archive.Path("unknown.dwb");
    CDrawable d("D", nullptr, CDrawable::ID_NONE);
    {
        // The file must be closed before its size is read, so it lives in a block of its own.
        CVelFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CVersionedFile::FileModeWrite));
        EXPECT_FALSE(factory.SaveType("CNothing", &d, f));
    }
    EXPECT_EQ(CVelFile::HeaderSize, ReadAll(path).size());
}

}  // namespace
