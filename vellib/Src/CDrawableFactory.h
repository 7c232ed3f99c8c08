// The drawable factory: every drawable class by its class name and its numeric type id, and
// the creation of drawables from drawable and screen files, with default properties or as a
// copy. A screen file becomes a tree through the factory and the container drawables together:
// the factory creates the root from the file's first factory record, the root reads its own
// properties and asks the factory for each child in turn, on the same open file.
#pragma once

#include "OrvaneException.h"

#include <cstdint>
#include <map>
#include <string>

namespace NVelLib {

class CDrawable;
class CObject;
class CVelFile;

inline constexpr unsigned int TYPEID_INVALID = 0xFFFFFFFFu;

// A class that fails to build from a factory record: "Drawable loading failed", details
// "drawable-name", "type" and, when a subtype was used, "subtype". A file that breaks off or
// holds a refused length while a tree is built from it by name also ends in this exception,
// with the reader's text as the detail "reason".
class CDFExceptionLoadFailed : public NOrvane::CException {
public:
    CDFExceptionLoadFailed(const std::string& drawableName, const std::string& type, const std::string& subtype);
};

class CDrawableFactory {
public:
    using FromFileCreator = CDrawable* (*)(const std::string& name, CObject* parent, CVelFile& file);
    using RawCreator = CDrawable* (*)(const std::string& name, CObject* parent);

    // The factory record: 416 bytes from format version 11 on, 284 before.
    static constexpr std::uint32_t RecordSize = 416;
    static constexpr std::uint32_t OldRecordSize = 284;

    // Registers the library's drawable classes.
    CDrawableFactory();
    virtual ~CDrawableFactory();
    CDrawableFactory(const CDrawableFactory&) = delete;
    CDrawableFactory& operator=(const CDrawableFactory&) = delete;

    // False when the id or the name is taken (the earlier registration stays).
    bool RegisterType(const char* name, unsigned int id, FromFileCreator fromFile, RawCreator raw);
    unsigned int StringToTypeId(const char* name) const;
    bool TypeIdToString(unsigned int id, std::string& name) const;
    unsigned int NextTypeId() const;

    CDrawable* CreateTypeRaw(const char* type, const char* name, CObject* parent);
    CDrawable* CreateTypeCopy(const char* type, const char* name, CObject* parent, CDrawable* source);
    // Reads one factory record from the open file and creates the drawable it describes.
    CDrawable* CreateType(CObject* parent, CVelFile& file, const char* name, const char* subtype);
    // Opens the drawable file (by its own name, else inside the path) and creates its root.
    CDrawable* CreateType(CObject* parent, const char* fileName, const char* name, const char* subtype);

    // A version-14 factory record for d, then d's properties.
    bool SaveType(const char* type, const char* subtype, CDrawable* d, CVelFile& file);
    bool SaveType(const char* type, CDrawable* d, CVelFile& file) { return SaveType(type, "", d, file); }

    const std::string& Path() const { return m_path; }
    // The folder must exist; "\" is appended unless it ends in "\" or "/".
    bool Path(const char* folder);
    bool Path(const std::string& folder) { return Path(folder.c_str()); }

private:
    struct SCreators {
        FromFileCreator fromFile;
        RawCreator raw;
    };

    struct SRecord {
        bool old = false;
        std::uint32_t typeId = 0;
        std::string type;
        std::string name;
        std::string subtype;
    };

    bool ReadRecord(CVelFile& file, SRecord& record) const;
    CDrawable* Build(CObject* parent, CVelFile& file, const SRecord& record, const char* name, const char* subtype);
    CDrawable* CreateFromFile(const std::string& type, const std::string& name, CObject* parent, CVelFile& file);

    std::map<std::string, SCreators> m_names;
    std::map<unsigned int, std::string> m_ids;
    std::string m_path;
};

}  // namespace NVelLib
