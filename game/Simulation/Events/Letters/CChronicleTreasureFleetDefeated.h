// The chronicle entry of a defeated treasure fleet (type 56); it has no fields of its own.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleTreasureFleetDefeated
    : public TChronicle<CChronicleTreasureFleetDefeated, CHRONICLE_TREASURE_FLEET_DEFEATED> {
public:
    static constexpr const char* NAME = "CChronicleTreasureFleetDefeated";
    struct CreateData {
        std::uint32_t type = TYPE_ID;
    };

    explicit CChronicleTreasureFleetDefeated(CLetterHandle own) : TLetter(own) {}
    void Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
};
