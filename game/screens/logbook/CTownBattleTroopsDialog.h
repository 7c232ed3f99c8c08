// The dialog in which the player, before storming a town from the land, divides the sailors of
// his convoy into musketeers and swordsmen. The town stands on the left (its soldiers and its two
// troop kinds in units of the land battle), the convoy on the right (its sailors and the split in
// units), both under their flags. Two arrow buttons move men between the kinds while they are
// held down, faster the longer they are held; the muskets and cutlasses aboard limit the split.
// The question that opens it connects its OK button and reads the split back.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <string>

class CFlag;
class CIconButton;
class CKonvoi;

namespace NVelLib {
class CButton;
class CDrawable;
}  // namespace NVelLib

class CTownBattleTroopsDialog : public CGenericDialog {
public:
    static constexpr const char* SCREEN = "STADTSCHLACHT_TRUPPEN_800x600.screen";
    static constexpr std::int32_t MAX_STEP = 100;

    CTownBattleTroopsDialog();

    // Builds the screen under the parent; a missing control, or one of another class, throws.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    // The split and the unit counts shown again (only while the dialog is on screen).
    void Update() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // Takes the convoy and the town and shows the start split; a party that is gone leaves every
    // count at 0.
    void Fill(CConvoyHandle convoy, CStadtHandle town);
    void GetTroops(std::uint32_t& musketeers, std::uint32_t& swordsmen) const;

    // One press of the right (to the musketeers) or the left (to the swordsmen) arrow.
    void MoveToMusketeers();
    void MoveToSwordsmen();
    // The men moved per press: 1 at first, one more for every 200 ms of holding, at most 100; a
    // pause of half a second starts again at 1.
    void UpdateStep();
    void ShowFlags(std::uint32_t townNation);
    // The convoy's flag on the flag; answers the picture given ("" when it stays unchanged).
    static std::string ShowConvoyFlag(CFlag& flag, CConvoyHandle convoy);
    // A convoy's flag: its nation's (0-3, 5 the player's own), else its pirate island's pirate,
    // else the player-pirate's for a convoy of type 8; "" for none.
    static std::string ConvoyFlagPicture(const CKonvoi& convoy);
    // The pictures the town's (0) and the convoy's (1) flag were last given.
    const std::string& FlagFile(int side) const { return m_flagFiles[side & 1]; }

    // The start split of S sailors by the two limits (each already at most S).
    struct SSplit {
        std::uint32_t musketeers = 0, swordsmen = 0;
    };
    static SSplit StartSplit(std::uint32_t sailors, std::uint32_t muskets, std::uint32_t cutlasses);

    // The land-battle panel's numbers of a side (0 the player's, 1 the town's): units of
    // swordsmen, units of musketeers, swordsmen, musketeers; sent by every Update.
    sigc::signal<void(int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)> sideNumbers;

    std::uint32_t MusketLimit() const { return m_musketLimit; }
    std::uint32_t CutlassLimit() const { return m_cutlassLimit; }
    std::uint32_t TownMusketeers() const { return m_townMusketeers; }
    std::uint32_t TownSwordsmen() const { return m_townSwordsmen; }
    std::int32_t Step() const { return m_step; }
    CIconButton* LeftButton() const { return m_left; }
    CIconButton* RightButton() const { return m_right; }
    NVelLib::CButton* OkButton() const { return m_ok; }
    CConvoyHandle Convoy() const { return m_convoy; }
    CStadtHandle Town() const { return m_town; }

private:
    NVelLib::CDrawable* Control(const std::string& name, const char* className) const;
    void SetUnits(NVelLib::CDrawable* box, std::uint32_t units);
    void LogMove(std::uint32_t moved, const char* to) const;

    CConvoyHandle m_convoy;
    CStadtHandle m_town;
    CIconButton* m_right = nullptr;
    CIconButton* m_left = nullptr;
    std::array<NVelLib::CDrawable*, 3> m_infoLeft{};
    std::array<NVelLib::CDrawable*, 3> m_infoRight{};
    NVelLib::CDrawable* m_musketeerText = nullptr;
    NVelLib::CDrawable* m_swordsmanText = nullptr;
    NVelLib::CDrawable* m_leftCaption = nullptr;
    NVelLib::CDrawable* m_rightCaption = nullptr;
    std::uint32_t m_musketLimit = 0;
    std::uint32_t m_cutlassLimit = 0;
    std::uint32_t m_musketeers = 0;
    std::uint32_t m_swordsmen = 0;
    std::uint32_t m_townMusketeers = 0;
    std::uint32_t m_townSwordsmen = 0;
    std::int32_t m_step = 1;
    std::uint32_t m_stepTime = 0;
    std::uint32_t m_repeatTime = 0;
    NVelLib::CButton* m_ok = nullptr;
    std::string m_flagFiles[2];
};
