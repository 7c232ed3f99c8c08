// The selected scenario beside the scenario list: its title and its description.
#pragma once

#include "screens/menu/CMenuControl.h"

#include <string>

// Create must run before SetInfo, which passes both box pointers on without checking them for
// null.
class CScenarioInfo : public CMenuControl {
public:
    static constexpr const char* SCREEN = "SZENARIO_INFO_800x600.screen";

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    void SetInfo(const std::u16string& caption, const std::u16string& description);

    const std::u16string& Caption() const { return m_caption; }
    const std::u16string& Description() const { return m_description; }

private:
    // Null before Create and again after Reset; this class looks the boxes up and does not delete
    // them.
    NVelLib::CDrawable* m_descriptionBox = nullptr;
    NVelLib::CDrawable* m_captionBox = nullptr;
    std::u16string m_caption, m_description;
};
