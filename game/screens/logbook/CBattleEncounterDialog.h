// The dialog in which the player decides about a fight: two convoys meeting at sea (the player
// attacking or attacked, or caught smuggling), an attack on a town, or an attack on a pirate
// hideout. Left stands the other side, right the player's convoy: their ships, cannons and crews
// (a town's cannon towers and soldiers, a hideout's towers and ships), both flags, the player's
// standing with the other side's nation, his letter of marque against it and a sentence saying
// what is happening. The dialog only shows; the question that opened it adds the answer buttons.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <functional>
#include <string>

class CKonvoi;
class CPiratesIsland;

class CBattleEncounterDialog : public CGenericDialog {
public:
    static constexpr const char* SEA_SCREEN = "SEESCHLACHT_BEGEGNUNGS_DIALOG_800x600.screen";
    static constexpr const char* TOWN_SCREEN = "STADTSCHLACHT_DIALOG_800x600.screen";
    enum EKind : std::int32_t { NONE = 0, SEA = 1, TOWN = 2, HIDEOUT = 3, CAUGHT = 4 };

    static constexpr const char* PLAYER_PIRATE_FLAG = "images\\interface\\piraten\\spielerpirat.aim";

    CBattleEncounterDialog();

    // The flag of a nation (0-3, 4 the pirates, 5 the player's own), "" for any other.
    static const char* NationFlag(std::uint32_t nation);
    // The portrait of a hideout's pirate: the player's own, or the pirate's by his number.
    static std::string PiratePortrait(const CPiratesIsland& island);

    void SetKind(std::int32_t kind) { m_kind = kind; }
    std::int32_t Kind() const { return m_kind; }
    // Kind 0 builds nothing; kinds 1 and 4 the sea screen, 2 and 3 the town screen.
    void Create(NVelLib::CObject* parent) override;
    void Reset() override;
    // Fills every text by the kind: the other convoy, town or island first, the player's convoy
    // second, and for a sea encounter whether the player attacks. A party that is gone leaves the
    // screen's own texts.
    void FillSituationTexts(std::uint32_t first, std::uint32_t second, std::uint32_t flag);

    // The picture of a convoy owner's flag or portrait; the town menu supplies it.
    std::function<std::string(CObjectHandle)> portrait;

    // The situation sentence of a sea encounter (kind 1) by the other convoy and whether the
    // player attacks: its text key with the number or name it takes, empty for none.
    struct SSentence {
        std::string key;
        std::int32_t nation = -1;  // put in as "%d" of the key when not -1
        bool withName = false;  // the other convoy's name is its value
    };
    static SSentence SeaSentence(const CKonvoi& other, bool playerAttacks);
    // Battle ships, other ships, cannons and crew of the battle ships, crew of all ships.
    struct SFigures {
        std::int32_t battleShips = 0, otherShips = 0, cannons = 0, battleCrew = 0, crew = 0;
    };
    static SFigures Figures(const CKonvoi& convoy);

    CConvoyHandle OtherConvoy() const { return m_convoyA; }
    CConvoyHandle PlayerConvoy() const { return m_convoyB; }

private:
    void FillSea(std::uint32_t first, std::uint32_t second, bool playerAttacks);
    void FillTown(std::uint32_t first, std::uint32_t second);
    void FillHideout(std::uint32_t first, std::uint32_t second);
    void ShowFlags();
    void ShowRelation(std::uint32_t nation);
    void SetRow(const char* side, int row, std::int32_t value);
    void SetPart(const std::string& name, const std::u16string& text);
    void MoveControls(int dx, int dy);
    const char* Prefix() const { return m_kind == TOWN || m_kind == HIDEOUT ? "SAD" : "SBD"; }

    CConvoyHandle m_convoyA;
    CConvoyHandle m_convoyB;
    CStadtHandle m_town;
    CIslandHandle m_island;
    std::int32_t m_kind = NONE;
};
