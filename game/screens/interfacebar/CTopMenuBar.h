// The strip along the top of the in-game screen: the player's gold rolling towards the real
// amount, the date, a clock turning with the time of day, the counts of the player's convoys
// without and with a task and the game speed. Its buttons open the logbook, the chronicle and the
// convoy list, cycle through idle or busy convoys and change the speed; beside them stand the
// function buttons the in-game screen adds for each view (highest key rightmost).
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ITownMenu;
class CIconButton;
class CKonvoi;
class CTownInfoBar;

namespace NVelLib {
class CButton;
class CStatic;
class CTextBox;
}  // namespace NVelLib

class CTopMenuBar : public CBaseControl {
public:
    static constexpr const char* SCREEN = "TopMenuBar_800x600.screen";
    static constexpr const char* TOOLTIP_GROUP = "TTGRP_OPTIONAL";
    static constexpr int CLICK_SOUND = 90;
    static constexpr std::uint32_t GOLD_STEP_MS = 100;

    CTopMenuBar();
    ~CTopMenuBar() override;

    // Loads and binds the bar; a missing or mistyped control throws the lookup error.
    void Create(NVelLib::CObject* parent) override;
    // Counts, speed, date, gold and clock; only while the root is shown.
    void Update() override;
    // Removes the function buttons.
    void Reset() override;
    void Destroy() override;

    void SetTooltips();
    // Frame tick / 8 (0-31) of the clock's animation.
    void SetClockFrame(std::uint8_t tickOfDay);
    void EnableButtons(bool enable);
    // Shows the town information bar under the bar (made on the first show, its requests going
    // to the owner's inhabitants and town information) or hides it.
    void ShowTownInfoBar(bool show);
    // Re-targets the town information bar, when there is one, and updates it.
    void SetTown(CStadtHandle town);
    // Lets the town information bar free its flag pictures.
    void ReleaseImages();
    // The town information bar reads the player's logo again where it shows his town's flag.
    void RefreshLogo();

    // False when a button of the key exists.
    bool AddFunctionButton(int key, std::function<void()> onClick, const std::u16string& toolTip, int icon,
                           bool longButton);
    void ClearFunctionButtons();

    void SelectNextIdleConvoy();
    void SelectNextBusyConvoy();

    // One step of the rolling gold display towards the money: a tenth of the gap rounded up to a
    // power of ten, plus 7, never beyond the money.
    static std::int32_t GoldStep(std::int32_t shown, std::int32_t money);
    // The speed text's number: "0" when the clock stands or a battle is shown, else 800 / period
    // (whole above 1, with one decimal below).
    static std::u16string SpeedNumber(bool running, int viewMode, std::uint32_t period);

    ITownMenu* owner = nullptr;
    // The millisecond clock of the gold display: the library's frame clock by default.
    std::function<std::uint32_t()> clock;

    struct SFunctionButton {
        int key = 0;
        CIconButton* button = nullptr;
        NVelLib::CStatic* frame = nullptr;
    };
    const std::vector<SFunctionButton>& FunctionButtons() const { return m_functionButtons; }
    std::int32_t ShownGold() const { return m_shownGold; }
    std::uint32_t ShownDate() const { return m_shownDate; }
    int ClockFrame() const { return m_clockFrame; }
    CTownInfoBar* GetTownInfoBar() const { return m_townInfoBar.get(); }

private:
    std::uint32_t Now() const;
    void UpdateDateAndGold();
    void LayoutFunctionButtons();
    void SelectNext(bool busy);
    static bool IsIdle(CKonvoi& convoy);

    NVelLib::CDrawable* m_dateText = nullptr;
    NVelLib::CDrawable* m_goldText = nullptr;
    CIconButton* m_logbookButton = nullptr;
    CIconButton* m_chronicleButton = nullptr;
    CIconButton* m_idleButton = nullptr;
    CIconButton* m_busyButton = nullptr;
    CIconButton* m_convoyListButton = nullptr;
    CIconButton* m_buttonTemplate = nullptr;
    CIconButton* m_longButtonTemplate = nullptr;
    NVelLib::CStatic* m_frameTemplate = nullptr;
    NVelLib::CStatic* m_longFrameTemplate = nullptr;
    std::uint32_t m_nextGoldStep = 0;
    std::int32_t m_shownGold = 0;
    bool m_goldShown = false;
    std::uint32_t m_shownDate = 0;
    std::vector<SFunctionButton> m_functionButtons;
    NVelLib::CDrawable* m_busyCountText = nullptr;
    NVelLib::CDrawable* m_idleCountText = nullptr;
    NVelLib::CButton* m_plusButton = nullptr;
    NVelLib::CButton* m_minusButton = nullptr;
    NVelLib::CTextBox* m_speedText = nullptr;
    int m_clockFrame = 0;
    std::unique_ptr<CTownInfoBar> m_townInfoBar;
    std::vector<sigc::connection> m_connections;
};
