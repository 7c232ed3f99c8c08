// A horizontal progress bar whose filled width in pixels its owner sets: a plain colour bar with
// a bevel, a picture cut to the width with its last three columns as an end cap, or a
// texture-page part sliding in from the left. It can move smoothly (500 pixels a second) to a
// new width and can pulse between invisible and opaque orange.
#pragma once

#include "Drawables/CStatic.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

class CProgressBarEx : public NVelLib::CStatic {
public:
    CProgressBarEx(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    void Copy(NVelLib::CDrawable* target) const override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // A picture file (engine kind 5); a file the engine cannot load leaves the bar unchanged.
    bool SetPicture(const std::string& file);
    // A part of the part map; only on a bar that shows nothing yet. An unknown part throws the
    // part map's exception.
    void SetPart(const std::string& partName);
    // The part where the part map has it, else a plain colour bar of the colour.
    void SetPartOrColour(const std::string& partName, std::uint32_t barColour);
    void SetPulse(bool on);
    void SetSmooth(bool on);

    bool IsShown() const { return m_shown; }
    bool IsPartMode() const { return m_partMode; }
    std::uint32_t DisplayedWidth() const { return m_displayed; }
    std::uint32_t PulseColour() const { return m_pulseColour; }
    std::int16_t PulseLevel() const { return m_pulseLevel; }
    std::uint8_t PulseState() const { return m_pulseState; }
    const NVelLib::CRect& PictureRect() const { return m_pictureRect; }
    const std::string& PictureName() const { return m_name; }

    // Written by owners.
    std::int32_t rangeValue = 100;
    std::int32_t rangeStart = 0;
    NVelLib::CPoint offset;
    std::uint32_t width = 0;
    bool colourBar = false;
    std::uint32_t colour = 0xFF00C800u;
    // Screen coordinates; all 0 = none.
    NVelLib::CRect clip;

private:
    void PulseStep();

    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_picture;
    NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> m_page;
    std::int32_t m_partIndex = -1;
    NVelLib::CRect m_pictureRect;
    bool m_shown = false;
    bool m_partMode = false;
    std::string m_name;
    std::uint32_t m_pulseColour = 0xFFFFFFFFu;
    bool m_pulse = false;
    std::uint8_t m_pulseState = 0;
    std::int16_t m_pulseLevel = 0;
    bool m_smooth = false;
    std::uint32_t m_displayed = 0;
    std::uint32_t m_lastStep = 0;
};
