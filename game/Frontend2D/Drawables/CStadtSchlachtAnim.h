// The soldier animation of a town battle: one 37 x 37 cell of a soldier sheet over a background
// picture, stepped by a timer through the frames a table gives for nation, side and kind, and
// faded in or out by its own per-frame fade. Owners set the members and the timer.
#pragma once

#include "Src/CDrawable.h"

#include "Vantorra.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class CStadtSchlachtAnim : public NVelLib::CDrawable {
public:
    static constexpr const char* SHEET = "images\\Texpage_Soldat_England.aim";
    static constexpr const char* BACKGROUND = "images\\Hintergrund_Soldat_Links.aim";
    static constexpr int COLUMNS = 10;
    static constexpr int CELL = 37;
    enum EFade : std::uint8_t { FADE_NONE = 0, FADE_OUT = 1, FADE_IN = 2 };

    struct SFrames {
        std::int32_t first;
        std::int32_t last;
    };
    // The (first, last) frames of nation 0-3, side 0-1 and kind 0-7; null outside the table.
    static const SFrames* Frames(int nation, int side, int kind);

    CStadtSchlachtAnim(const std::string& name, NVelLib::CObject* parent, int id);
    ~CStadtSchlachtAnim() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void OnTimer(NVelLib::CTimerEvent* event) override;
    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    // One fade step for a frame of the given length (the draw takes one per frame).
    void FadeStep(std::uint32_t frameMs);

    sigc::signal<void()> AnimationEnded;
    sigc::signal<void()> FadeEnded;

    std::int32_t frame = -1;
    std::int32_t kind = -1;
    std::uint8_t nation = 4;
    std::uint8_t side = 0;
    std::uint8_t fade = FADE_NONE;
    std::uint8_t alpha = 255;
    std::uint16_t fadeDuration = 1000;
    void* timer = nullptr;

    NVantorra::IResrcTexture* Sheet() const { return m_sheet.Get(); }
    NVantorra::IResrcTexture* Background() const { return m_background.Get(); }

private:
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_sheet;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_background;
};
