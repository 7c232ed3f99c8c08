// The new-game page of the start menu: the player's names, the start town (the governors'
// towns of "Data/staedte.ini" at their places of "./Data/verstecke.ini" [ButtonPos]), the
// player's property and the start capital; a scenario may fix any of them. ApplySettings hands
// the choices to the game info, the new-game settings of player creation and the options.
#pragma once

#include "screens/menu/CMenuControl.h"

#include "Src/CPoint.h"

namespace NVelLib {
class CEditBox;
}

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMenuHost;
class CMenuBoard;
class CTownDataList;
class CMinimap;

struct CNewGameTownEntry {
    std::u16string name;
    std::uint8_t nation = 0;
    std::uint8_t index = 0;
    NVelLib::CPoint position;
};

class CNewGameSettingsScreen : public CMenuControl {
public:
    static constexpr const char* SCREEN = "SPIELEINSTELLUNGEN_800x600.screen";
    static constexpr const char* DEFAULT_LOGO = "DefaultLogos/Logo_00.bmp";
    static constexpr int BUTTON_START = 54;
    static constexpr unsigned TAB_KEY = 9;
    static constexpr int PROPERTIES = 4;
    static constexpr int CAPITALS = 3;
    // The small map: the world's size and its picture; the chosen town's marker and the others'.
    static constexpr std::uint16_t MAP_WIDTH = 4864, MAP_HEIGHT = 3840;
    static constexpr const char* MAP_IMAGE = "images\\Minimap_BG.aim";
    static constexpr std::uint16_t MARKER_CHOSEN = 1, MARKER_TOWN = 4;
    // Indices of the game info's free-choice flags.
    enum : int { NAMES_FREE = 0, PROPERTY_FREE = 1, CAPITAL_FREE = 2, TOWN_FREE = 3, DIFFICULTY_FREE = 4 };

    // Gold of a start capital choice 0-2 at a difficulty 0-2 (0 outside the table), and the
    // number player creation takes for the choice (2, 1, 0).
    static std::int32_t StartCapitalGold(int difficulty, int choice);
    static std::uint8_t StartCapitalCode(int choice);

    // The selectable towns: those of indices 0-75 that exist with "Gouverneur" 1, and a fixed
    // start town (townFree 0) whatever it is; positions from the "Pos%i" keys of the button
    // table (positions is indexed by town, a missing one is (0, 0)).
    static std::vector<CNewGameTownEntry> TownEntries(const CTownDataList& towns,
                                                      const std::vector<NVelLib::CPoint>& positions,
                                                      std::int32_t startTown, bool townFree);
    // The entry whose index is the start town, else the last one (-1 for an empty list).
    static int ChosenEntry(const std::vector<CNewGameTownEntry>& entries, std::int32_t startTown);
    // "Pos%i" of "./Data/verstecke.ini" [ButtonPos] for every town index 0-75.
    static std::vector<NVelLib::CPoint> ReadTownPositions();

    CNewGameSettingsScreen(CMenuBoard* board = nullptr, CMenuHost* menu = nullptr);

    // Loads the page, prepares its choices and binds the arrows of the town, property and capital
    // choosers; the start button is enabled while both names hold text.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // Tab while the page is shown moves the keyboard focus from one name box to the other; the
    // key goes on to the box.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void ToggleNameFocus();
    // The capital's texts for the current choice.
    void Update() override;
    // The texts the page shows: the town, the property and its description, the capital and its
    // description.
    const std::u16string& TownText() const { return m_townText; }
    const std::u16string& PropertyText() const { return m_propertyText; }
    const std::u16string& CapitalText() const { return m_capitalText; }
    const std::u16string& CapitalDescription() const { return m_capitalDescription; }
    CMinimap* Map() const { return m_map; }

    // What the page shows and edits, set up as Create does: the remembered choices of the options
    // where the game info leaves them free, the town list, the names (random ones when empty).
    void Prepare();
    const std::vector<CNewGameTownEntry>& Towns() const { return m_towns; }
    int TownIndex() const { return m_town; }
    void SetTownIndex(int i);
    int Property() const { return m_property; }
    void SetProperty(int i);
    int Capital() const { return m_capital; }
    void SetCapital(int i);
    const std::u16string& FirstName() const { return m_firstName; }
    const std::u16string& LastName() const { return m_lastName; }
    // A typed name, taken unless the two names together would pass the name length.
    bool SetFirstName(const std::u16string& text);
    bool SetLastName(const std::u16string& text);
    int NameLength() const { return m_nameLength; }
    // The start button: both names hold text and there is a town to start in.
    bool StartEnabled() const;

    // The choices into the game info, the new-game settings and the options; then the logo.
    // Throws NOrvane::CException "defaultlogo not found!" or "writing defaultlogo failed!" (the
    // menu catches both and keeps the old logo); the settings are applied before the logo.
    void ApplySettings();
    // The options' logo (a default logo of the archives or a bitmap of the user's logo folder)
    // written to "0.bmp" of the run folder, else the archives' default logo.
    static void CopyLogo();

private:
    void ShowTown();
    void ShowProperty();
    void EnableStart();
    NVelLib::CEditBox* BindName(const char* place, const std::u16string& name,
                                std::function<bool(const std::u16string&)> take);
    void BindArrows(const char* decrease, const char* increase, std::function<void(int)> step, bool enabled);

    CMenuBoard* m_board = nullptr;
    CMenuHost* m_menu = nullptr;
    CMinimap* m_map = nullptr;
    NVelLib::CEditBox* m_firstBox = nullptr;
    NVelLib::CEditBox* m_lastBox = nullptr;
    std::u16string m_townText, m_propertyText, m_propertyDescription, m_capitalText, m_capitalDescription;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool TakeName(std::u16string& name, const std::u16string& other, const std::u16string& text) const;

    std::vector<CNewGameTownEntry> m_towns;
    int m_town = -1;
    int m_property = 0;
    int m_capital = 0;
    int m_nameLength = 30;
    std::u16string m_firstName, m_lastName;
};
