// One page of the enterprise window: the player's own enterprise (its workshops, workers, costs,
// production and utilisation with its - and + buttons), another trader's (workshops and
// workers), the sale of the player's building to the town, its purchase from the town, or its
// demolition. The enterprise window sets the building and the panel type before it creates the
// panel; a sale or purchase done here is told through the done signal, a demolition asked for
// through the demolition slot (the window confirms it). Main thread only.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <string>

class CGewerbe;
class CIconButton;
namespace NVelLib {
class CButton;
class CStatic;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CEnterpriseInfoPanel : public CBaseControl {
public:
    enum EType : std::int32_t {
        TYPE_NONE = -1,
        TYPE_OWN = 0,
        TYPE_OTHER = 1,
        TYPE_SELL = 2,
        TYPE_BUY = 3,
        TYPE_DEMOLISH = 4
    };
    static constexpr int SOUND_DEMOLISHED = 86;
    static constexpr int REPEAT_RATE = 200;
    static constexpr int REPEAT_DELAY = 250;

    CEnterpriseInfoPanel();
    ~CEnterpriseInfoPanel() override;

    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetType() const { return m_type; }
    void SetBuilding(CStadtHandle town, std::uint8_t kind, CHaendlerHandle owner, CGebaeudeHandle building);

    // Nothing for no type, a town that does not resolve or a kind of 16 or more.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    void OnUtilisationUp();
    void OnUtilisationDown();
    void OnOk();

    // The owner's enterprise of the kind in the town, or null.
    CGewerbe* Record() const;

    sigc::signal<void()> done;
    sigc::signal<void()> demolished;
    // Asked instead of pulling the building down at once: the window confirms the demolition.
    std::function<void(CGebaeudeHandle)> confirmDemolition;

private:
    // Builds the page; a missing or mistyped control throws.
    void CreatePage(NVelLib::CObject* parent);
    void ShowUtilisation();
    bool IsExtended() const;

    std::int32_t m_type = TYPE_NONE;
    NVelLib::CTextBox* m_buildings = nullptr;
    NVelLib::CTextBox* m_caption = nullptr;
    NVelLib::CTextBoxEx* m_workers = nullptr;
    NVelLib::CTextBoxEx* m_costs = nullptr;
    NVelLib::CTextBoxEx* m_utilisation = nullptr;
    NVelLib::CTextBoxEx* m_productInfo = nullptr;
    NVelLib::CTextBoxEx* m_rawInfo = nullptr;
    NVelLib::CTextBoxEx* m_saleText = nullptr;
    NVelLib::CStatic* m_productIcon = nullptr;
    NVelLib::CStatic* m_rawIcon = nullptr;
    NVelLib::CButton* m_ok = nullptr;
    CStadtHandle m_town;
    CHaendlerHandle m_owner;
    CGebaeudeHandle m_building;
    std::uint8_t m_kind = 255;
    std::string m_logged;
};
