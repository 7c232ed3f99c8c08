// The sound options (page 8): five sliders for the volumes of the sound effects, the music, the
// atmosphere, the videos' sound and the voices, and a switch that turns all sound off. Each
// change goes to the sound-effect and music managers at once; the menu writes the options file
// when it leaves the options.
#pragma once

#include "screens/menu/CMenuControl.h"

#include <array>

namespace NVelLib {
class CButton;
class CSlider;
}  // namespace NVelLib

class CSoundOptionsPage : public CMenuControl {
public:
    static constexpr const char* SCREEN = "OPTIONEN_SOUNDEINSTELLUNGEN_800x600.screen";
    static constexpr int CLICK_SOUND = 90;
    enum : int { SOUNDS = 0, MUSIC = 1, ATMO = 2, VIDEO = 3, VOICE = 4, SLIDERS = 5 };
    static const char* const SLIDER_NAMES[SLIDERS];

    CSoundOptionsPage() = default;
    ~CSoundOptionsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // The sliders and the switch from the managers' volumes while the page is shown.
    void Update() override;
    void Reset() override;
    // The volumes of [DefaultVol] of "music/music.ini" (80 each where a key is missing), the
    // music unmuted and the effects on again.
    void SetDefaults();

    // What the controls do, also without the page.
    static void SetVolume(int slider, int value);
    static void SetNoSound(bool on);
    static int Volume(int slider);

    NVelLib::CSlider* Slider(int i) const { return m_sliders[static_cast<std::size_t>(i)]; }
    NVelLib::CButton* NoSoundSwitch() const { return m_noSound; }

private:
    std::array<NVelLib::CSlider*, SLIDERS> m_sliders{};
    NVelLib::CButton* m_noSound = nullptr;
};
