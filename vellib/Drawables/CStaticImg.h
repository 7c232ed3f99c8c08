// A passive widget that shows a rectangle of one texture loaded by name, optionally clipped to
// its own screen rectangle; the game loads pictures into it at run time.
#pragma once

#include "Src/CDrawable.h"

#include <string>

namespace NVelLib {

class CStaticImg : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 284;
    static constexpr std::uint8_t IF_IMAGE = 0x01;
    static constexpr std::uint8_t IF_CLIP = 0x02;

    explicit CStaticImg(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CStaticImg() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void Copy(CDrawable* target) const override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Loads the texture and shows all of it; false (and no image) when it cannot be made.
    bool LoadGfx(const std::string& name);

    bool ImageHeld() const { return (m_flags & IF_IMAGE) != 0; }
    void ImageHeld(bool on) { m_flags = on ? (m_flags | IF_IMAGE) : (m_flags & ~IF_IMAGE); }
    bool Clip() const { return (m_flags & IF_CLIP) != 0; }
    void Clip(bool on) { m_flags = on ? (m_flags | IF_CLIP) : (m_flags & ~IF_CLIP); }
    const CRect& SourceRect() const { return m_source; }
    // What the record names, as a load takes it, without loading the texture (the screen
    // manifests set it so).
    void ImageRecord(const std::string& name, const CRect& source)
    {
        m_imageName = name;
        m_source = source;
    }
    const std::string& ImageName() const { return m_imageName; }
    const std::string& LoadedName() const { return m_loadedName; }

    void OnDraw(CDrawEvent* event) override;
    void OnShow(CShowEvent*) override {}
    void OnHide(CShowEvent*) override {}

private:
    // Holds the texture of that name (the old one released); false on failure, then none.
    bool Hold(const std::string& name);
    void Drop();

    std::uint8_t m_flags = 0;
    NVantorra::IResrcTexture* m_texture = nullptr;
    CRect m_source;
    std::string m_imageName;
    std::string m_loadedName;
};

}  // namespace NVelLib
