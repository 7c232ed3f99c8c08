/*
 * Each battle event is turned into one or two row numbers for the sound-effect player. Sounds with
 * a place pass through At, which makes the world point an offset from the listener, divided by the
 * zoom; PlaySinking does the same without the zoom. Cues without a place go through Voice.
 * SetListener has to follow the camera, because the offsets are worked out from the last stored
 * position at the moment a sound is played.
 */
#include "SeaBattle/CSeaBattleSound.h"

#include "services/CSfxManager.h"

#include <cmath>

// Kinds without a case of their own, among them 0, 5 and 6, share the splash row.
int CSeaBattleSound::ImpactRow(int kind)
{
    switch (kind) {
    case 1:
        return ROW_TOWER_HIT;
    case 2:
        return ROW_HIT_SOLID;
    case 3:
        return ROW_HIT_GRAPE;
    case 4:
        return ROW_HIT_CHAIN;
    default:
        return ROW_SPLASH;
    }
}

int CSeaBattleSound::BroadsideRow(int cannons)
{
    // The thresholds must stay ascending and the broadside rows consecutive, as the last threshold
    // reached sets the row. With 12 cannons 3, 6 and 10 are reached, so i ends at 3 and the row is
    // 29; from 25 cannons up it stays 32.
    static constexpr int FROM[7] = {1, 3, 6, 10, 15, 20, 25};
    if (cannons <= 0)
        return -1;
    int row = ROW_BROADSIDE_1;
    for (int i = 1; i < 7; ++i)
        if (cannons >= FROM[i])
            row = ROW_BROADSIDE_1 + i;
    return row;
}

void CSeaBattleSound::SetListener(float x, float z, float zoom)
{
    m_x = x;
    m_z = z;
    m_zoom = zoom;
}

void CSeaBattleSound::At(int row, float x, float z) const
{
    // A zoom of 0 (or one that is not a number) would make every offset endless: it hears as 1.
    const float zoom = m_zoom > 0.0f && std::isfinite(m_zoom) ? m_zoom : 1.0f;
    // With the listener at x 512 and a zoom of 2, a sound at x 712 is played at offset 100.
    const float ox = (x - m_x) / zoom, oz = (z - m_z) / zoom;
    if (!std::isfinite(ox) || !std::isfinite(oz))
        return;
    // Beyond the player's hearing anyway: kept in range before the conversion.
    constexpr float FAR = 1.0e6f;
    // Converting a float outside the range of int is undefined, hence the clamp first.
    GetSfxManager().PlayAt(row, int(std::fmax(-FAR, std::fmin(FAR, ox))), int(std::fmax(-FAR, std::fmin(FAR, oz))));
}

void CSeaBattleSound::Voice(int row)
{
    GetSfxManager().Play(row);
}

void CSeaBattleSound::PlayBroadside(float x, float z, std::uint8_t cannons) const
{
    const int row = BroadsideRow(cannons);
    if (row >= 0)
        At(row, x, z);
}

void CSeaBattleSound::PlayTowerShot(float x, float z) const
{
    At(ROW_TOWER_SHOT, x, z);
}

void CSeaBattleSound::PlayImpact(float x, float z, int kind) const
{
    At(ImpactRow(kind), x, z);
}

void CSeaBattleSound::PlayRamming(float x, float z) const
{
    At(ROW_RAMMING, x, z);
}

void CSeaBattleSound::PlaySandbank(float x, float z) const
{
    At(ROW_SANDBANK, x, z);
}

void CSeaBattleSound::PlayMastBreak(float x, float z, std::uint8_t players) const
{
    At(ROW_MAST_BREAK, x, z);
    Voice(players != 0 ? VOICE_MAST_PLAYER : VOICE_MAST_ENEMY);
}

void CSeaBattleSound::PlaySinking(float x, float z, std::uint8_t players) const
{
    // A sinking is heard by its distance in world units, whatever the zoom.
    const float ox = x - m_x, oz = z - m_z;
    // A position that is not finite drops only the placed sound; the voice below is still heard.
    if (std::isfinite(ox) && std::isfinite(oz)) {
        constexpr float FAR = 1.0e6f;
        GetSfxManager().PlayAt(ROW_SINKING, int(std::fmax(-FAR, std::fmin(FAR, ox))),
                               int(std::fmax(-FAR, std::fmin(FAR, oz))));
    }
    Voice(players != 0 ? VOICE_SINKING_PLAYER : VOICE_SINKING_ENEMY);
}

void CSeaBattleSound::PlayBoarding(float x, float z) const
{
    Voice(VOICE_BOARDING_START);
    At(ROW_BOARDING, x, z);
}

void CSeaBattleSound::PlayOutcome(std::uint8_t won) const
{
    Voice(won != 0 ? ROW_WON : ROW_LOST);
}

void CSeaBattleSound::PlayMunitionChosen(std::uint8_t kind) const
{
    // Kind 1 and anything above 4 stay silent.
    switch (kind) {
    case 0:
        Voice(VOICE_BOARDING_ORDER);
        break;
    case 2:
        Voice(VOICE_SOLID);
        break;
    case 3:
        Voice(VOICE_GRAPE);
        break;
    case 4:
        Voice(VOICE_CHAIN);
        break;
    default:
        break;
    }
}

void CSeaBattleSound::PlayBoardingOrder() const
{
    Voice(VOICE_BOARDING_ORDER);
}

void CSeaBattleSound::PlayReadyToBoard() const
{
    Voice(VOICE_READY_TO_BOARD);
}

void CSeaBattleSound::PlayMunitionLow() const
{
    Voice(VOICE_MUNITION_LOW);
}

void CSeaBattleSound::PlayReadyToFire(std::uint8_t sides) const
{
    // The value works as two bits, 1 for left and 2 for right, so 3 is both; 0 plays nothing.
    if (sides == 1)
        Voice(VOICE_READY_LEFT);
    else if (sides == 2)
        Voice(VOICE_READY_RIGHT);
    else if (sides == 3)
        Voice(VOICE_READY);
}

void CSeaBattleSound::PlayShipBoarded() const
{
    Voice(VOICE_SHIP_BOARDED);
}

void CSeaBattleSound::PlayEnemyHit() const
{
    Voice(VOICE_ENEMY_HIT);
}
