// The chronicle entry of a buccaneer's act against a town (type 48): eleven kinds, from an
// attack on the town (by land or from the sea, failed or not) to a destroyed harvest.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleBuccaneerAttackTown : public TChronicleClass<CHRONICLE_BUCCANEER_ATTACK_TOWN> {
public:
    enum : std::uint8_t {
        KIND_ATTACK = 1,
        KIND_DESTROY_PLAYER_STOCK = 2,
        KIND_DESTROY_TOWN_STOCK = 3,
        KIND_STEAL_WORKERS = 4,
        KIND_DESTROY_HARVEST = 11,
    };

    struct CreateData {
        std::uint32_t type = TYPE_ID;
        CStadtHandle town;
        CConvoyHandle convoy;
        std::uint8_t kind = 0;
        std::uint8_t land = 0;
        std::uint8_t success = 0;
        std::uint32_t count = 0;
    };

    explicit CChronicleBuccaneerAttackTown(CLetterHandle own) : TLetterClass(own) {}
    // Null without filing for a convoy that is not a buccaneer's.
    static CLetterBase* Create(CLetterHandle handle, const void* data);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;
    void MemoryWrite(CMemStream& stream) const override;
    // The town only above version 1006.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

private:
    CStadtHandle m_town;
    std::uint8_t m_name = 255;
    std::uint8_t m_nation = 255;
    std::uint8_t m_kind = 0;
    std::uint8_t m_land = 0;
    std::uint8_t m_success = 0;
    std::uint32_t m_count = 0;
};
