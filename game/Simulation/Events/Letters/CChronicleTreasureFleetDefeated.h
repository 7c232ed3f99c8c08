// The chronicle entry of a defeated treasure fleet (type 56); it has no fields of its own.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleTreasureFleetDefeated : public TChronicleClass<CHRONICLE_TREASURE_FLEET_DEFEATED> {
public:
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CChronicleTreasureFleetDefeated(CLetterHandle own) : TLetterClass(own) {}
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
