// The game's icon button: the library's button with an icon, a hit area inside its rectangle
// and a click sound. This is its least form: a button of class "CIconButton" with its hit area's
// top and its click-sound row kept, drawn as the menu panel picture (brighter under the mouse)
// until the icon table and its pictures exist.
#pragma once

#include "Drawables/CButton.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

class CIconButton : public NVelLib::CButton {
public:
    static constexpr const char* PICTURE = "pages/menupanel.png";

    CIconButton(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    void Copy(NVelLib::CDrawable* target) const override;

    // The hit area starts this many pixels below the top edge (copies inherit it).
    void SetHitTop(std::int32_t top) { m_hitTop = top; }
    std::int32_t HitTop() const { return m_hitTop; }
    // Whether a point in the button's own coordinates lies in its hit area.
    bool InHitArea(std::int32_t x, std::int32_t y) const;
    void SetClickSound(int row) { m_clickSound = row; }
    int ClickSound() const { return m_clickSound; }

    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    bool EventInHitArea(NVelLib::CMouseEvent* event) const;

    std::int32_t m_hitTop = 0;
    int m_clickSound = -1;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_picture;
    bool m_pictureTried = false;
};
