// The base of every shared resource (fonts, ini files, texture pages, sound effects, cursors,
// textures): a reference count, the name it was created under and its type. The resource
// manager fills the three when it creates the resource.
#pragma once

#include <cstdint>

namespace NVelLib {

enum EResourceType : std::int32_t {
    RT_FONT = 0,
    RT_INIFILE = 1,
    RT_TEXTUREPAGE = 2,
    RT_SOUNDEFFECT = 3,
    RT_CURSOR = 4,
    RT_TEXTURE = 5,
};

class CManagedRes {
public:
    // Longest name kept, without its terminating zero.
    static constexpr int MaxNameLength = 511;

    CManagedRes() = default;
    virtual ~CManagedRes();
    CManagedRes(const CManagedRes&) = delete;
    CManagedRes& operator=(const CManagedRes&) = delete;

    // Loads the resource; data is the request's extra argument (only textures use it).
    virtual bool LoadRes(const char* name, const void* data) = 0;
    // Writes the resource to a file; only cursors write, the others answer false.
    virtual bool SaveRes(const char* name) = 0;
    // Frees what LoadRes loaded.
    virtual void Unload() = 0;

    std::int32_t RefCount() const { return m_iRefCount; }
    const char* Name() const { return m_szName; }
    EResourceType Type() const { return m_eType; }

private:
    friend class CResManager;

    // Stores the name, cut to MaxNameLength characters.
    void SetName(const char* name);

    std::int32_t m_iRefCount = 0;
    char m_szName[MaxNameLength + 1] = {};
    EResourceType m_eType = RT_FONT;
};

}  // namespace NVelLib
