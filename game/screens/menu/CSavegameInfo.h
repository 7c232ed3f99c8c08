// The header of one savegame beside the save and load list: game type, play time, the player's
// name, rank, date, difficulty, property and gold, and the player's logo; the invalid text when
// the list could not read the header.
#pragma once

#include "screens/menu/CMenuControl.h"

#include <array>
#include <string>

class CGameInfo;
class CDynamicImg;
namespace NVelLib {
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CSavegameInfo : public CMenuControl {
public:
    static constexpr const char* SCREEN = "SAVEGAME_INFO_800x600.screen";
    static constexpr int VALUES = 8;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    // Shows a header, or only the invalid text without one.
    void SetInfo(const CGameInfo* header);
    // The eight value texts of a header, in the order of the panel's "SGI_Value_%02d".
    static std::array<std::u16string, VALUES> ValueTexts(const CGameInfo& header);

    const std::array<std::u16string, VALUES>& Values() const { return m_texts; }
    bool ShowsInvalid() const { return m_invalidShown; }
    // Whether the logo's place shows the header's picture.
    bool HasLogo() const { return m_hasLogo; }
    CDynamicImg* Logo() const { return m_logo; }
    const NVelLib::CTextBox* Key(int index) const { return m_keys[static_cast<std::size_t>(index)]; }

private:
    std::array<NVelLib::CTextBox*, VALUES> m_keys{};
    std::array<NVelLib::CTextBoxEx*, VALUES> m_values{};
    CDynamicImg* m_logo = nullptr;
    NVelLib::CTextBoxEx* m_invalid = nullptr;
    std::array<std::u16string, VALUES> m_texts;
    bool m_invalidShown = false;
    bool m_hasLogo = false;
};
