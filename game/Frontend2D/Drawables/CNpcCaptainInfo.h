// The captain a tavern's captain for hire offers, on the character dialog's captain page: his
// name, his wage and his three skill levels. The dialog sets the captain and updates the panel;
// a hidden panel or a captain who left changes nothing.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

class CNpcCaptainInfo : public CBaseControl {
public:
    static constexpr const char* SCREEN = "NPC_CAPTAIN_INFO_800x600.screen";

    // The screen under the parent.
    void Create(NVelLib::CObject* parent) override;
    // Reset, then the screen goes.
    void Destroy() override;
    void Reset() override {}
    // Name, wage and skills of the captain while the panel is shown and the captain exists; a
    // missing control throws the lookup error with the ones before it filled.
    void Update() override;

    CCaptainHandle captain;
};
