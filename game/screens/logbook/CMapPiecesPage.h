// The logbook's map pieces: the player's treasure maps (his letters of the two map types), newest
// first, one at a time on the treasure-map drawable with its title, and two arrows that step to
// older and newer maps. The shown map stays shown when new maps arrive before it. Without a map
// it shows an empty-view text and picture.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <vector>

class CTreasureMap;
class CIconButton;
namespace NVelLib {
class CTextBox;
}

class CMapPiecesPage : public CBaseControl {
public:
    static constexpr const char* SCREEN = "SCHATZKARTEN_PAGE_800x600.screen";

    CMapPiecesPage();
    ~CMapPiecesPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;

    void OnNextMap();
    void OnPreviousMap();
    int GetIndex() const { return m_index; }
    const std::vector<CLetterHandle>& Maps() const { return m_maps; }

private:
    void ShowCurrentMap();
    void ShowNoMaps(bool empty);
    void EnableArrows();

    CTreasureMap* m_map = nullptr;
    NVelLib::CTextBox* m_name = nullptr;
    CIconButton* m_previous = nullptr;
    CIconButton* m_next = nullptr;
    int m_index = 0;
    std::vector<CLetterHandle> m_maps;
    std::uint8_t m_emptyShown = 255;
};
