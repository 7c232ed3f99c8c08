/*
 * Keeps drawable classes in two maps, from name to creator functions and from id to name, which
 * must hold the same classes. Loading has two steps: ReadRecord takes one fixed-size record, then
 * Build picks a creator and hands it the same open file to read on from there. Old records name
 * their class by id, newer ones by text; SaveType writes only the newer form. The factory keeps no
 * pointer to the drawables it hands out.
 */
#include "Src/CDrawableFactory.h"

#include "Drawables/C3DScene.h"
#include "Drawables/CButton.h"
#include "Drawables/CButtonPullDown.h"
#include "Drawables/CComboBox.h"
#include "Drawables/CDiagram.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CProgressControl.h"
#include "Drawables/CScreen.h"
#include "Drawables/CSlider.h"
#include "Drawables/CSpinner.h"
#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CTTipSimple.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Drawables/CVideoMVX.h"
#include "Src/CDrawable.h"
#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace NVelLib {

namespace {

constexpr char kTag[] = "SH_DWFAB";

// Lowest byte first, whatever the machine's own order: 416 (0x1A0) becomes A0 01 00 00. GetU32
// reverses it.
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A zero-terminated text of a record field (a field without its zero ends at the field).
std::string Field(const std::uint8_t* p, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(p);
    return std::string(text, strnlen(text, size));
}

// Copies at most size - 1 bytes and writes no zero itself, so the record must be zero-filled
// beforehand for Field to find the end. A 70-byte text in a 64-byte field keeps its first 63
// bytes.
void PutField(std::uint8_t* p, std::size_t size, const std::string& text)
{
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

CDFExceptionLoadFailed::CDFExceptionLoadFailed(const std::string& drawableName, const std::string& type,
                                               const std::string& subtype)
    : NOrvane::CException(0x564C0000 | 92, "Drawable loading failed")
{
    AddInfo("drawable-name", "%s", drawableName.c_str());
    AddInfo("type", "%s", type.c_str());
    if (!subtype.empty())
        AddInfo("subtype", "%s", subtype.c_str());
}

// Records before version 11 are resolved by id alone, so renumbering a class here would make old
// files build a different one. With 0 to 18 taken, NextTypeId answers 19.
CDrawableFactory::CDrawableFactory() : m_path(STR_SCRIPTPATH)
{
    // The library's own classes that exist; the other widget ids stay free until their classes
    // register.
    RegisterType(ClassNames::CScreen.c_str(), 0, &CScreen::CreateDrawable, &CScreen::CreateDrawableRaw);
    RegisterType(ClassNames::CStatic.c_str(), 1, &CStatic::CreateDrawable, &CStatic::CreateDrawableRaw);
    RegisterType(ClassNames::CEditBox.c_str(), 2, &CEditBox::CreateDrawable, &CEditBox::CreateDrawableRaw);
    RegisterType(ClassNames::CTextBox.c_str(), 3, &CTextBox::CreateDrawable, &CTextBox::CreateDrawableRaw);
    RegisterType(ClassNames::CSlider.c_str(), 4, &CSlider::CreateDrawable, &CSlider::CreateDrawableRaw);
    RegisterType(ClassNames::CSpinner.c_str(), 5, &CSpinner::CreateDrawable, &CSpinner::CreateDrawableRaw);
    RegisterType(ClassNames::CListBox.c_str(), 6, &CListBox::CreateDrawable, &CListBox::CreateDrawableRaw);
    RegisterType(ClassNames::CButton.c_str(), 7, &CButton::CreateDrawable, &CButton::CreateDrawableRaw);
    RegisterType(ClassNames::CComboBox.c_str(), 8, &CComboBox::CreateDrawable, &CComboBox::CreateDrawableRaw);
    RegisterType(ClassNames::CProgressBar.c_str(), 9, &CProgressBar::CreateDrawable, &CProgressBar::CreateDrawableRaw);
    RegisterType(ClassNames::CProgressControl.c_str(), 10, &CProgressControl::CreateDrawable,
                 &CProgressControl::CreateDrawableRaw);
    RegisterType(ClassNames::CDiagram.c_str(), 11, &CDiagram::CreateDrawable, &CDiagram::CreateDrawableRaw);
    RegisterType(ClassNames::CStaticImg.c_str(), 12, &CStaticImg::CreateDrawable, &CStaticImg::CreateDrawableRaw);
    RegisterType(ClassNames::CButtonPullDown.c_str(), 13, &CButtonPullDown::CreateDrawable,
                 &CButtonPullDown::CreateDrawableRaw);
    RegisterType(ClassNames::C3DScene.c_str(), 14, &C3DScene::CreateDrawable, &C3DScene::CreateDrawableRaw);
    RegisterType(ClassNames::CTextBoxEx.c_str(), 15, &CTextBoxEx::CreateDrawable, &CTextBoxEx::CreateDrawableRaw);
    RegisterType(ClassNames::CVideoMVX.c_str(), 16, &CVideoMVX::CreateDrawable, &CVideoMVX::CreateDrawableRaw);
    RegisterType(ClassNames::CDrawable.c_str(), 17, &CDrawable::CreateDrawable, &CDrawable::CreateDrawableRaw);
    RegisterType("CTTipSimple", 18, &CTTipSimple::CreateDrawable, &CTTipSimple::CreateDrawableRaw);
}

CDrawableFactory::~CDrawableFactory() = default;

bool CDrawableFactory::RegisterType(const char* name, unsigned int id, FromFileCreator fromFile, RawCreator raw)
{
    // Both keys are checked before either map changes, so a refused registration leaves no half
    // entry. Null creators are accepted; creation through them answers null.
    if (!name || m_ids.count(id))
        return false;
    if (m_names.count(name))
        return false;
    m_ids.emplace(id, name);
    m_names.emplace(name, SCreators{fromFile, raw});
    return true;
}

unsigned int CDrawableFactory::StringToTypeId(const char* name) const
{
    unsigned int found = TYPEID_INVALID;
    if (!name)
        return found;
    for (const auto& [id, type] : m_ids)
        if (type == name)
            found = id;
    return found;
}

// Leaves name untouched for an unknown id. ReadRecord counts on this: the type stays empty, which
// Build takes as no class.
bool CDrawableFactory::TypeIdToString(unsigned int id, std::string& name) const
{
    const auto it = m_ids.find(id);
    if (it == m_ids.end())
        return false;
    name = it->second;
    return true;
}

// The lowest free id, gaps included: with 0, 1 and 3 taken it answers 2. Nothing is reserved until
// RegisterType takes the id.
unsigned int CDrawableFactory::NextTypeId() const
{
    unsigned int n = 0;
    while (m_ids.count(n))
        ++n;
    return n;
}

CDrawable* CDrawableFactory::CreateTypeRaw(const char* type, const char* name, CObject* parent)
{
    const auto it = type ? m_names.find(type) : m_names.end();
    if (it == m_names.end() || !it->second.raw)
        return nullptr;
    return it->second.raw(name ? name : "", parent);
}

CDrawable* CDrawableFactory::CreateTypeCopy(const char* type, const char* name, CObject* parent, CDrawable* source)
{
    CDrawable* d = CreateTypeRaw(type, name, parent);
    if (d && source)
        source->Copy(d);
    return d;
}

CDrawable* CDrawableFactory::CreateFromFile(const std::string& type, const std::string& name, CObject* parent,
                                            CVelFile& file)
{
    const auto it = m_names.find(type);
    if (it == m_names.end() || !it->second.fromFile)
        return nullptr;
    return it->second.fromFile(name, parent, file);
}

// The version must be known before the read, because a wrong length would shift everything after
// the record. A read failure here becomes false, whereas one during building travels on as an
// exception.
bool CDrawableFactory::ReadRecord(CVelFile& file, SRecord& record) const
{
    std::uint8_t bytes[RecordSize] = {};
    record.old = file.Version().value < 11;
    try {
        file.Read(bytes, record.old ? OldRecordSize : RecordSize);
    } catch (const CVFBaseException&) {
        return false;
    }
    // Old layout: id at 12, name at 16 to 271. Newer layout: type at 16 to 79, name at 80 to 335,
    // subtype at 344 to 407; typeId keeps its 0 there.
    if (record.old) {
        record.typeId = GetU32(bytes + 12);
        record.name = Field(bytes + 16, 256);
        TypeIdToString(record.typeId, record.type);
    } else {
        record.type = Field(bytes + 16, 64);
        record.name = Field(bytes + 80, 256);
        record.subtype = Field(bytes + 344, 64);
    }
    return true;
}

// An old record with an unknown id gives null, while a newer one that yields no drawable throws. A
// non-null name, even an empty one, replaces the recorded name, but the exception reports the
// recorded one.
CDrawable* CDrawableFactory::Build(CObject* parent, CVelFile& file, const SRecord& record, const char* name,
                                   const char* subtype)
{
    const std::string n = name ? std::string(name) : record.name;
    if (record.old)
        return record.type.empty() ? nullptr : CreateFromFile(record.type, n, parent, file);
    // The record's subtype wins over the caller's, and either wins over the type: type CButton,
    // recorded CFancy and caller's CPlain build CFancy. A subtype that is not registered fails;
    // there is no fallback to the type.
    const std::string used =
        !record.subtype.empty() ? record.subtype : (subtype ? std::string(subtype) : std::string());
    CDrawable* d = CreateFromFile(used.empty() ? record.type : used, n, parent, file);
    if (!d)
        throw CDFExceptionLoadFailed(record.name, record.type, used);
    return d;
}

CDrawable* CDrawableFactory::CreateType(CObject* parent, CVelFile& file, const char* name, const char* subtype)
{
    SRecord record;
    if (!ReadRecord(file, record))
        return nullptr;
    return Build(parent, file, record, name, subtype);
}

CDrawable* CDrawableFactory::CreateType(CObject* parent, const char* fileName, const char* name, const char* subtype)
{
    if (!fileName)
        return nullptr;
    // The file lives only for this call, so the whole tree must be read before Build returns and
    // no drawable may hold on to it.
    CVelFile file;
    if (!file.Open(fileName, CVersionedFile::FileModeRead) &&
        !file.Open((m_path + fileName).c_str(), CVersionedFile::FileModeRead))
        return nullptr;
    SRecord record;
    if (!ReadRecord(file, record))
        return nullptr;
    // Reader failures become the factory's exception, with the subtype chosen as in Build. For an
    // old record the caller's subtype is not reported, since Build did not use it.
    try {
        return Build(parent, file, record, name, subtype);
    } catch (const CVFBaseException& e) {
        // What was built belonged to the root, which its creator deleted on the way out.
        CDFExceptionLoadFailed failed(record.name, record.type,
                                      record.old || !record.subtype.empty() ? record.subtype
                                                                            : std::string(subtype ? subtype : ""));
        failed.AddInfo("reason", "%s", e.GetText().c_str());
        throw failed;
    }
}

// StringToTypeId also refuses a null type, before PutField would make a string from it. The
// subtype is not looked up. When SaveProperties fails, the record is already in the file.
bool CDrawableFactory::SaveType(const char* type, const char* subtype, CDrawable* d, CVelFile& file)
{
    if (!d || StringToTypeId(type) == TYPEID_INVALID)
        return false;
    std::uint8_t record[RecordSize] = {};
    std::memcpy(record, kTag, 8);
    PutU32(record + 8, RecordSize);
    PutU32(record + 12, 0xFFFFFFFFu);
    PutField(record + 16, 64, type);
    PutField(record + 80, 256, d->GetName());
    PutU32(record + 336, 0xFFFFFFFFu);
    PutU32(record + 340, 0xFFFFFFFFu);
    PutField(record + 344, 64, subtype ? subtype : "");
    try {
        file.Write(record, RecordSize);
    } catch (const CVFBaseException&) {
        return false;
    }
    return d->SaveProperties(file);
}

bool CDrawableFactory::Path(const char* folder)
{
    if (!folder)
        return false;
    // Only the copy used for the existence test gets forward slashes; m_path keeps the caller's
    // spelling. An existing folder Data\Ui is tested as Data/Ui and stored as Data\Ui\, ready for
    // CreateType to append a file name. On failure m_path keeps its former value.
    std::string disc(folder);
    std::replace(disc.begin(), disc.end(), '\\', '/');
    std::error_code error;
    if (disc.empty() || !std::filesystem::is_directory(disc, error))
        return false;
    m_path = folder;
    if (m_path.back() != '\\' && m_path.back() != '/')
        m_path += '\\';
    return true;
}

}  // namespace NVelLib
