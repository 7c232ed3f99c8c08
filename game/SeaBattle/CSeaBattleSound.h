// The ear of a sea battle: every battle sound goes through it. The view moves it with its camera;
// the battle's parts play the sound-effect player's rows at world points, which the player makes
// quieter with the distance to the listener (scaled by the zoom), or voice cues that sound
// wherever the camera is.
#pragma once

#include <cstdint>

class CSeaBattleSound {
public:
    // The sound-effect player's rows of the sea battle.
    enum : int {
        ROW_BROADSIDE_1 = 26,
        ROW_BROADSIDE_25 = 32,
        ROW_HIT_SOLID = 33,
        ROW_HIT_CHAIN = 34,
        ROW_HIT_GRAPE = 35,
        ROW_SPLASH = 36,
        ROW_SANDBANK = 37,
        ROW_RAMMING = 38,
        ROW_MAST_BREAK = 39,
        ROW_SINKING = 40,
        ROW_BOARDING = 41,
        ROW_WON = 42,
        ROW_LOST = 43,
        ROW_TOWER_SHOT = 44,
        ROW_TOWER_HIT = 45,
        VOICE_SHIP_BOARDED = 60,
        VOICE_ENEMY_HIT = 62,
        VOICE_MAST_PLAYER = 63,
        VOICE_MAST_ENEMY = 64,
        VOICE_SINKING_PLAYER = 65,
        VOICE_SINKING_ENEMY = 66,
        VOICE_SOLID = 67,
        VOICE_CHAIN = 68,
        VOICE_GRAPE = 69,
        VOICE_BOARDING_ORDER = 70,
        VOICE_READY = 71,
        VOICE_READY_LEFT = 72,
        VOICE_READY_RIGHT = 73,
        VOICE_READY_TO_BOARD = 74,
        VOICE_MUNITION_LOW = 75,
        VOICE_BOARDING_START = 76,
    };
    // Impact kinds: 0 a ball through the rigging, 1 a tower's ball, 2 solid, 3 grape, 4 chain,
    // 5 water, 6 coast.
    static int ImpactRow(int kind);
    // The row of a broadside of n cannons, -1 for none.
    static int BroadsideRow(int cannons);

    void SetListener(float x, float z, float zoom);
    float CentreX() const { return m_x; }
    float CentreY() const { return m_z; }
    float Zoom() const { return m_zoom; }

    void PlayBroadside(float x, float z, std::uint8_t cannons) const;
    void PlayTowerShot(float x, float z) const;
    void PlayImpact(float x, float z, int kind) const;
    void PlayRamming(float x, float z) const;
    void PlaySandbank(float x, float z) const;
    void PlayMastBreak(float x, float z, std::uint8_t players) const;
    void PlaySinking(float x, float z, std::uint8_t players) const;
    void PlayBoarding(float x, float z) const;
    void PlayOutcome(std::uint8_t won) const;
    void PlayMunitionChosen(std::uint8_t kind) const;
    void PlayBoardingOrder() const;
    void PlayReadyToBoard() const;
    void PlayMunitionLow() const;
    void PlayReadyToFire(std::uint8_t sides) const;
    void PlayShipBoarded() const;
    void PlayEnemyHit() const;

private:
    void At(int row, float x, float z) const;
    static void Voice(int row);

    float m_x = 512.0f, m_z = 364.0f, m_zoom = 1.0f;
};
