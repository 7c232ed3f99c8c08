// The gameplay options (page 10): five switches (tool tips, videos, ship information, pausing,
// map scrolling), the company logo chosen among the data's default logos and the player's own
// 96 x 64 bitmaps of the logo folder, and the difficulty when the game allows a change. The
// switches and the level act at once; the logo is taken when the menu leaves the page.
#pragma once

#include "Frontend2D/Drawables/CPager.h"
#include "screens/menu/CMenuControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMainMenu;
class CDynamicImg;

namespace NVelLib {
class CButton;
}

class CGameplayOptionsPage : public CMenuControl {
public:
    static constexpr const char* SCREEN = "OPTIONEN_GAMEPLAYEINSTELLUNGEN_800x600.screen";
    static constexpr const char* DEFAULT_LOGOS = "DefaultLogos/logo_*.bmp";
    static constexpr int LOGO_WIDTH = 96, LOGO_HEIGHT = 64;
    enum : int { TOOLTIPS = 0, VIDEOS = 1, SHIPINFO = 2, PAUSE = 3, MAPSCROLL = 4, SWITCHES = 5 };
    // The index of the running game's own logo.
    static constexpr int GAME_LOGO = -1;

    // The logos offered: the default logos first, then the user's.
    struct SLogoList {
        std::vector<std::string> paths;
        std::size_t defaultCount = 0;
        bool built = false;
    };
    static SLogoList& Logos();
    // Lists the default logos of the archives (by the number in their names) and the 96 x 64
    // bitmaps of the folder (by their paths, byte by byte).
    static void BuildLogoList(const std::string& userFolder);
    // The order of the default logos: by the first run of digits, a name without digits keeps
    // its place.
    static void SortByNumber(std::vector<std::string>& names);

    explicit CGameplayOptionsPage(CMainMenu* controller = nullptr);
    ~CGameplayOptionsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // The switches from the options while the page is shown.
    void Update() override;
    void Reset() override;
    void SetDefaults();
    // The chosen logo into the options (and, in game, into the run folder's "0.bmp"). Throws
    // NOrvane::CException "defaultlogo not found!" or "writing defaultlogo failed!" when the
    // logo cannot be written; the options then keep the logo they had.
    void ApplyLogo();

    void NextLogo();
    void PreviousLogo();
    int LogoIndex() const { return m_logoIndex; }
    // The path whose picture the displays show last ("" before any).
    const std::string& ShownLogo() const { return m_shownLogo; }
    CPager& LevelPager() { return m_level; }
    static std::uint8_t& SwitchByte(int which);

private:
    void OnSwitch(int which, bool on);
    void OnLevelChanged(int index);
    void ShowLogo(const std::string& path);
    bool LoadLogo(CDynamicImg* display, const std::string& path);
    void ShowHelp(const char* caption, const char* text);
    void EnableOptionalToolTips(bool on) const;

    CMainMenu* m_controller = nullptr;
    std::array<CDynamicImg*, 2> m_displays{};
    std::array<NVelLib::CButton*, SWITCHES> m_switches{};
    CPager m_level;
    int m_logoIndex = 0;
    std::string m_shownLogo;
};
