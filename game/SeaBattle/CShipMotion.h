// How a ship of the sea battle sails: position, heading, speed, the condition of hull and sails,
// the sails in the wind, turning and leaning, sinking, and being pushed or slowed by contact.
#pragma once

#include "SeaBattle/SeaBattleFields.h"
#include "services/CMatrix4.h"

#include <cstdint>

class CShipMotion {
public:
    // Set-up from the ship type, the record's hull, sails and full value and the captain bonus.
    void SetUp(std::uint8_t type, std::uint32_t hull, std::uint32_t sails, std::uint32_t full, std::uint32_t bonus,
               std::uint8_t wind);
    void SetUpTower(float x, float y);
    // The convoy's three-bit crew value (0-7) and the rigging look the renderer takes from it.
    void SetCrewLevel(std::int32_t level);
    void SetPose(float x, float y, float heading);
    // One step of sailing towards the heading.
    void Move(float targetHeading);
    // One step of sinking; the ship's next state (5, 1 or 0).
    std::uint8_t Sink(float spread);
    // True when the hit countdown ran out in this call.
    bool Damage(std::uint32_t hull, std::uint32_t sails);
    bool DamageTower(std::uint32_t hull);
    void DamageSails(std::uint32_t sails);
    void SetWindDirection(std::uint8_t wind) { windByte = wind; }
    void SetWantedSail(float value);
    void Stop();
    bool Push(float dx, float dy, float turn);
    void Deflect(float speedChange, float turn);
    void SlowOnRock(float x);
    bool ScrapeRock(float v);
    void ResetStepFactor() { stepFactor = 1.0f; }
    void MarkMoved() { changed = true; }
    // The next wave time and the ship's pose on the waves at it.
    void UpdatePose();
    // The pose at the present wave time: afloat on the waves, lowered and leaned while sinking.
    void ComputePose();
    float GetTopSpeed() const;
    std::uint8_t GetSailClass() const;
    // Ship coordinates of a world point: across (starboard positive) and along (ahead positive).
    void ToShip(float px, float py, float& across, float& along) const;
    void ToWorld(float across, float along, float& px, float& py) const;

    template <class V>
    void Fields(V& v)
    {
        v.U8(changed);
        F32(v, sailSetting);
        v.S32(renderScale);
        v.S32(crewLevel);
        v.S32(rigKind);
        F32(v, sailFactor);
        F32(v, sailLean);
        F32(v, sailTilt);
        F32(v, fade);
        F32(v, sailYaw);
        v.U32(sailPoints);
        v.U32(maxPoints);
        v.S16(cannonsMark);
        F32Finite(v, heading, SHIP_MODULE, BAD_NUMBER);
        F32(v, lean);
        F32(v, tilt);
        F32(v, sinHeading);
        F32(v, cosHeading);
        F32(v, turnRate);
        F32(v, turnStep);
        v.U8(headingByte);
        for (auto& row : pose.m)
            for (float& f : row)
                F32Finite(v, f, SHIP_MODULE, BAD_NUMBER);
        F32Finite(v, x, SHIP_MODULE, BAD_NUMBER);
        F32Finite(v, y, SHIP_MODULE, BAD_NUMBER);
        v.U32(hullPoints);
        F32(v, speedMin);
        F32(v, speedMax);
        F32(v, speedFloor);
        F32(v, acceleration);
        F32(v, hullFactor);
        F32Finite(v, speed, SHIP_MODULE, BAD_NUMBER);
        F32Finite(v, depth, SHIP_MODULE, BAD_NUMBER);
        v.S32(poseClock);
        v.U8(windByte);
        v.U8(contactCount);
        v.U8(hitCountdown);
        v.U8(rigFlag);
        if constexpr (V::IS_READER) {
            // Not saved: a read motion asks for full sails as a new one does.
            changed = true;
            stepFactor = 1.0f;
            wantedSail = 1.0f;
            sailsOn = 2.0f;
            v.Check(maxPoints != 0 || rigFlag == 0, SHIP_MODULE, BAD_NUMBER);
        }
    }

    bool changed = false;
    float sailSetting = 1.0f;
    // Values the renderers keep and show: their scale, the crew level and rigging look, the
    // sails' angle to the wind.
    std::int32_t renderScale = 100;
    std::int32_t crewLevel = 0;
    std::int32_t rigKind = 9;
    float sailYaw = 0;
    float sailLean = 0, sailTilt = 0;
    float sailFactor = 1.0f;
    float wantedSail = 1.0f;
    float sailsOn = 2.0f;
    float fade = 1.0f;
    std::uint32_t sailPoints = 0, maxPoints = 0;
    std::int16_t cannonsMark = 0;
    float x = 0, y = 0;
    std::uint32_t hullPoints = 0;
    float speedMin = 0, speedMax = 0, speedFloor = 0, acceleration = 0;
    float hullFactor = 1.0f;
    float speed = 0;
    float depth = 0;
    float stepFactor = 1.0f;
    float heading = 0, lean = 0, tilt = 0, sinHeading = 0, cosHeading = 1.0f, turnRate = 0, turnStep = 0;
    std::uint8_t headingByte = 0;
    std::int32_t poseClock = 0;
    // The ship's world matrix: a point of the ship (across, up, along) as a row vector to the sea's
    // (x, height, y).
    CMatrix4 pose;
    std::uint8_t windByte = 0;
    std::uint8_t hitCountdown = 0;
    std::uint8_t contactCount = 0;
    std::uint8_t rigFlag = 0;

private:
    // The wind factor (cos a + 1) / 2 of the wind relative to the heading; sets the sails.
    float SetWind();
    void Steer(float target);
    void SetHeading(float h);
    void ContactTurn(float angle);
};

// The angle wrapped to -pi..pi.
float WrapAngle(float a);
// The heading byte of an angle: the low byte of trunc((h + pi/256) x 128/pi).
std::uint8_t HeadingByte(float h);
