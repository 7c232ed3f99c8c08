// The chronicle entry of a buccaneer's act against a town (type 48): eleven kinds, from an
// attack on the town (by land or from the sea, failed or not) to a destroyed harvest.
#pragma once

#include "Simulation/Events/Letters/TLetterClass.h"

class CChronicleBuccaneerAttackTown
    : public TChronicle<CChronicleBuccaneerAttackTown, CHRONICLE_BUCCANEER_ATTACK_TOWN> {
public:
    static constexpr const char* NAME = "CChronicleBuccaneerAttackTown";
    // The first save version that holds the town.
    static constexpr std::uint32_t VERSION_TOWN = 1007;
    static constexpr bool CHECKS_CREATE_TYPE = false;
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

    explicit CChronicleBuccaneerAttackTown(CLetterHandle own) : TLetter(own) {}
    // False (no entry is made) for a convoy that is not a buccaneer's.
    bool Fill(const CreateData& d);

    void GetText(std::u16string& text) const override;
    void GetSubject(std::u16string& subject) const override;

    template <class V>
    void Fields(V& v)
    {
        v.Since(VERSION_TOWN).Handle(m_town);
        v.U8(m_name);
        v.U8(m_nation);
        v.U8(m_kind);
        v.U8(m_success);
        v.U8(m_land);
        v.U32(m_count);
    }

private:
    CStadtHandle m_town;
    std::uint8_t m_name = 255;
    std::uint8_t m_nation = 255;
    std::uint8_t m_kind = 0;
    std::uint8_t m_land = 0;
    std::uint8_t m_success = 0;
    std::uint32_t m_count = 0;
};
