// The soldiers of a land battle in the town (type codes 36-39): the land battle drives them
// completely through their update callback; a soldier only animates and takes its model, by its
// current action, from the soldier model classes (16-35).
#pragma once

#include "townview/CCreatureClasses.h"

class CSoldierCreature : public CCreature {
public:
    explicit CSoldierCreature(std::uint8_t typeCode);

    // The model class of a soldier type code for an action number (0 for none).
    static std::uint8_t ModelClass(std::uint8_t typeCode, std::uint8_t action);

    void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing, std::uint16_t listIndex,
               std::uint8_t templateIndex) override;
    bool Step() override;
    std::uint8_t GetTypeCode() const override { return m_typeCode; }
    const CCreatureTemplate* GetTemplate() const override;
    CreatureTemplatePool* Pool() const override { return CreaturePool(m_typeCode); }
    bool LoadTemplate(const char* fileName) override;
    void UnloadTemplates() override;
    bool IsStationary() const override { return true; }
    // Switches to an action (1 is taken as 2); the same action number changes nothing. The new
    // frame (the action number when nothing changed).
    virtual std::uint8_t SetSoldierAction(std::uint8_t action);

    using UpdateCallback = void (*)(CSoldierCreature&);
    void SetUpdateCallback(UpdateCallback callback) { m_callback = callback; }
    void CallUpdateCallback()
    {
        if (m_callback != nullptr)
            m_callback(*this);
    }
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
    }
    void SetFacing(std::uint8_t facing) { m_facing = facing; }
    void SetHealth(std::int32_t value) { m_health = value; }
    std::int32_t GetHealth() const { return m_health; }
    void SetTarget(std::int32_t index) { m_target = index; }
    std::int32_t GetTarget() const { return m_target; }
    void SetUserData(void* data) { m_userData = data; }
    void* GetUserData() const { return m_userData; }
    void FlashHit() { m_hitFlash = 2.0f; }
    std::uint8_t SoldierAction() const { return m_soldierAction; }

    class CPlayer : public CCreatureAnimation {
    public:
        void OnRunEnd(const CCreatureTemplate* /*t*/) override {}
    };

    CPlayer m_animation;
    std::uint32_t m_markerState = 0;
    float m_markerTimer = 0;
    float m_hitFlash = 0;
    std::uint32_t m_hovered = 0;
    std::int32_t m_health = 0;
    std::int32_t m_target = 0;
    // What the second bar of the player's soldiers shows (the unit's stamina); -1 none.
    std::int32_t m_barValue = -1;
    std::uint8_t m_countdown = 0;
    std::uint8_t m_soldierAction = 255;
    UpdateCallback m_callback = nullptr;
    void* m_userData = nullptr;
    std::uint8_t m_templateIndex = 0;

private:
    std::uint8_t m_typeCode;
};
