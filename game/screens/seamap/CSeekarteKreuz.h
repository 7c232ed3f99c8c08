// A way-point cross or buoy of the sea map: an animated static picture with a short text centred
// under its middle, which tells its owner when its animation has run out.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Drawables/CStatic.h"

#include <sigc++/sigc++.h>

#include <string>

class CSeekarteKreuz : public NVelLib::CStatic {
public:
    static constexpr const char* FONT = "fonts/Tiepolo_black1212aaah.res";

    CSeekarteKreuz(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    bool LoadProperties(NVelLib::CVelFile& file) override { return CStatic::LoadProperties(file); }
    bool SaveProperties(NVelLib::CVelFile& file) override { return CStatic::SaveProperties(file); }
    void Copy(NVelLib::CDrawable* target) const override { CStatic::Copy(target); }

    void SetText(const std::u16string& text);
    const std::u16string& Text() const { return m_text; }
    NVelLib::CPoint TextOffset() const { return m_textOffset; }
    // Centres the text horizontally, its top in the lower half of the picture.
    void LayoutText();

    // Emitted each time the animation finishes.
    sigc::signal<void()> finished;

protected:
    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnShow(NVelLib::CShowEvent* event) override;

private:
    NSeaMap::FontPtr m_font;
    bool m_layout = false;
    std::u16string m_text;
    NVelLib::CPoint m_textOffset;
};
