/*
 * Connects five sliders and a switch to the sound managers. The signal handlers call the static
 * SetVolume and SetNoSound, so the managers hold the real values and the page keeps just pointers
 * to its controls. Update goes the other way and copies the managers' values back into the
 * controls. The effects have a master volume and a separate device volume, which lets silence be
 * undone without losing the setting.
 */
#include "screens/menu/CSoundOptionsPage.h"

#include "screens/menu/CMenuSignFace.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Support/CIniFile.h"

#include <algorithm>
#include <memory>

// The order must match the enum SOUNDS to VOICE, since Create uses the array index as the slider
// number for SetVolume and Volume.
const char* const CSoundOptionsPage::SLIDER_NAMES[SLIDERS] = {"OSE_SliderSounds", "OSE_SliderMusic", "OSE_SliderAtmo",
                                                              "OSE_SliderVideo", "OSE_SliderVoice"};

CSoundOptionsPage::~CSoundOptionsPage() = default;

void CSoundOptionsPage::SetVolume(int slider, int value)
{
    // Clamping comes before the narrowing cast: 250 becomes 100 and -5 becomes 0, where a bare
    // cast to 8 bits would turn -5 into 251.
    const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, 100));
    CMusicManager* music = GetMusicManager();
    switch (slider) {
    case SOUNDS: {
        CSfxManager& sfx = GetSfxManager();
        // Stored also while all sound is off; the device hears it once sound is on again.
        sfx.SetMasterVolume(v);
        if (sfx.IsEnabled())
            sfx.SetDeviceVolume(v);
        break;
    }
    case MUSIC:
        music->SetMusicVolume(v);
        break;
    case ATMO:
        music->SetAtmoVolume(v);
        break;
    case VIDEO:
        music->SetVideoVolume(v);
        break;
    case VOICE:
        music->SetVoiceVolume(v);
        break;
    default:
        break;
    }
}

int CSoundOptionsPage::Volume(int slider)
{
    const CMusicManager* music = GetMusicManager();
    switch (slider) {
    case SOUNDS:
        return GetSfxManager().GetMasterVolume();
    case MUSIC:
        return music->GetMusicVolume();
    case ATMO:
        return music->GetAtmoVolume();
    case VIDEO:
        return music->GetVideoVolume();
    case VOICE:
        return music->GetVoiceVolume();
    default:
        return 0;
    }
}

// Switching off sets the device volume to 0 but leaves the master volume alone, so switching on
// can restore it: a master volume of 70 gives device volume 0, then 70 again.
void CSoundOptionsPage::SetNoSound(bool on)
{
    GetMusicManager()->SetMuted(on);
    CSfxManager& sfx = GetSfxManager();
    if (on) {
        sfx.SetDeviceVolume(0);
        sfx.SetEnabled(false);
    } else {
        sfx.SetEnabled(true);
        sfx.SetDeviceVolume(sfx.GetMasterVolume());
    }
}

void CSoundOptionsPage::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    CMenuSignFace::Panel(GetRoot());
    // The handlers hold a weak token instead of the page itself, so a signal that arrives after
    // the token has expired does nothing.
    const std::weak_ptr<void> alive = AliveToken();
    for (int i = 0; i < SLIDERS; ++i) {
        // The static cast relies on the class name given to RequireDrawable, so the two must be
        // changed together.
        auto* slider = static_cast<NVelLib::CSlider*>(RequireDrawable(SLIDER_NAMES[i], "CSlider"));
        m_sliders[static_cast<std::size_t>(i)] = slider;
        slider->Range(0, 100);
        slider->PageStep(10);
        slider->sig_value.connect([alive, i](int value) {
            if (!alive.expired())
                SetVolume(i, value);
        });
        // A slider may have no step buttons; a null one is passed over.
        for (NVelLib::CButton* button : {slider->DecButton(), slider->IncButton()})
            if (button)
                button->sig_clicked.connect([] { GetSfxManager().Play(CLICK_SOUND); });
    }
    m_noSound = static_cast<NVelLib::CButton*>(RequireDrawable("OSE_Btn_NoSound", "CButton"));
    m_noSound->ButtonType(1);
    m_noSound->sig_toggled.connect([alive](bool on) {
        if (!alive.expired())
            SetNoSound(on);
    });
    m_noSound->sig_clicked.connect([] { GetSfxManager().Play(CLICK_SOUND); });
    Update();
}

void CSoundOptionsPage::Destroy()
{
    Reset();
    CMenuControl::Destroy();
}

void CSoundOptionsPage::Reset()
{
    // Update tests these pointers for null, so it can still be called after a Reset.
    m_sliders.fill(nullptr);
    m_noSound = nullptr;
    CMenuControl::Reset();
}

void CSoundOptionsPage::Update()
{
    if (!IsShown())
        return;
    for (int i = 0; i < SLIDERS; ++i)
        if (NVelLib::CSlider* s = m_sliders[static_cast<std::size_t>(i)])
            s->SetValueQuietly(std::clamp(Volume(i), s->Min(), s->Max()));
    if (m_noSound)
        m_noSound->Checked(GetMusicManager()->IsMuted());
}

void CSoundOptionsPage::SetDefaults()
{
    NVelLib::CIniFile ini;
    ini.LoadRes("music/music.ini", nullptr);
    const auto value = [&ini](const char* key) {
        return static_cast<int>(ini.GetPrivateProfileIntA("DefaultVol", key, 80));
    };
    // The volumes are stored before the sound is switched on below. If all sound was off,
    // SetVolume keeps the effects volume as master volume only, and SetNoSound(false) then sends
    // that new value to the device.
    SetVolume(SOUNDS, value("Sound"));
    SetVolume(MUSIC, value("Music"));
    SetVolume(ATMO, value("Atmo"));
    SetVolume(VIDEO, value("Video"));
    SetVolume(VOICE, value("Voice"));
    // The switch shows sound on again: the effects are heard again too, not only the music.
    SetNoSound(false);
    Update();
}
