#include "SeaBattle/CSeaBattle.h"

#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"

namespace {

CSeaBattle::Factory g_factory = nullptr;

// The save form of the parts of the battle this build does not model: the coast holder's 15
// cursor pairs and its presence byte, the cannon-ball count and next number, the rock list.
constexpr std::uint32_t CURSOR_BYTES = 60;
constexpr std::uint32_t ROCK_BYTES = 64;

}  // namespace

std::unique_ptr<CSeaBattle> CSeaBattle::Create()
{
    return g_factory ? g_factory() : std::make_unique<CSeaBattle>();
}

void CSeaBattle::SetFactory(Factory factory)
{
    g_factory = factory;
}

void CSeaBattle::Init(bool coast, std::uint8_t orientation, std::uint8_t kind)
{
    m_coast = coast;
    m_fieldWidth = coast ? 4352 : 8000;
    m_fieldHeight = coast ? 3842 : 8000;
    m_windDirection = std::uint8_t(orientation * 32);
    m_sceneryLevel = kind;
}

std::uint8_t CSeaBattle::AddShip(CSchiffHandle ship, std::uint8_t lead)
{
    (void)lead;
    const CSchiff* s = ship.Resolve();
    std::uint8_t side = 0;
    for (int i = 0; i < SLOTS; ++i) {
        if (m_ships[i]) {
            // A ship of another convoy than the first combatant's fights on the other side.
            const CSchiff* first = m_ships[0]->ship.Resolve();
            if (s != nullptr && first != nullptr && s->GetConvoy() != first->GetConvoy())
                side = 1;
            continue;
        }
        m_ships[i] = std::make_unique<CShipBase>();
        m_ships[i]->ship = ship;
        m_ships[i]->side = side;
        return std::uint8_t(i);
    }
    return NO_SLOT;
}

bool CSeaBattle::Step()
{
    ++m_battleStepCount;
    return true;
}

CShipBase* CSeaBattle::GetShip(std::uint8_t slot) const
{
    return slot < SLOTS ? m_ships[slot].get() : nullptr;
}

bool CSeaBattle::CountFightingShips() const
{
    int count[2] = {};
    for (const auto& ship : m_ships)
        if (ship && ship->GetState() >= CShipBase::STATE_FIGHTING)
            ++count[ship->GetSide() & 1];
    return count[1] > count[0] || (count[1] == count[0] && m_winner != 0);
}

void CSeaBattle::MarkFledShips()
{
    for (const auto& ship : m_ships) {
        if (!ship || (ship->GetState() != 7 && ship->GetState() != 8))
            continue;
        if (CSchiff* s = ship->GetShipHandle().Resolve(); s != nullptr && s->GetState() == SHIPSTATE_BATTLE)
            s->SetState(SHIPSTATE_FLIEHEN);
    }
}

void CSeaBattle::EndBoarding(std::uint8_t side, std::uint8_t value)
{
    (void)side;
    (void)value;
}

void CSeaBattle::Write(CMemStream& stream) const
{
    // Coast holder, cannon balls and rocks, all empty.
    for (std::uint32_t i = 0; i < CURSOR_BYTES; ++i)
        stream.WriteU8(0);
    stream.WriteU8(0);
    stream.WriteU16(0);
    stream.WriteU8(0);
    for (std::uint32_t i = 0; i < ROCK_BYTES; ++i)
        stream.WriteU8(0);
    stream.WriteU8(0);
    // The combatants are the model's; this form keeps none in a savegame.
    for (int i = 0; i < SLOTS; ++i)
        stream.WriteU8(0);
    stream.WriteU32(m_battleStepCount);
    stream.WriteU32(m_stepCount);
    stream.WriteU32(m_fieldWidth);
    stream.WriteU32(m_fieldHeight);
    stream.WriteU8(m_windDirection);
    stream.WriteU8(m_playerSide);
    stream.WriteU8(m_sceneryLevel);
    stream.WriteU8(m_winner);
}

void CSeaBattle::Read(CMemStream& stream, std::uint32_t version)
{
    stream.Read(nullptr, CURSOR_BYTES);
    if (stream.ReadU8() != 0)  // a coast holder with records needs the model
        throw CLoadExeption(MODULE, SHIP_NOT_CREATED);
    if (stream.ReadU16() != 0)  // so do cannon balls in flight
        throw CLoadExeption(MODULE, SHIP_NOT_CREATED);
    stream.ReadU8();
    stream.Read(nullptr, ROCK_BYTES);
    stream.ReadU8();
    for (int i = 0; i < SLOTS; ++i) {
        m_ships[i].reset();
        const std::uint8_t presence = stream.ReadU8();
        if (presence == 1)
            throw CLoadExeption(MODULE, SHIP_NOT_CREATED);
        if (presence != 0)
            throw CLoadExeption(MODULE, BAD_PRESENCE);
    }
    m_battleStepCount = stream.ReadU32();
    m_stepCount = stream.ReadU32();
    m_fieldWidth = stream.ReadU32();
    m_fieldHeight = stream.ReadU32();
    m_windDirection = stream.ReadU8();
    m_playerSide = stream.ReadU8();
    m_sceneryLevel = stream.ReadU8();
    m_winner = version >= 1079 ? stream.ReadU8() : 255;
}
