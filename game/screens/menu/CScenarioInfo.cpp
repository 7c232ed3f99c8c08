/*
 * Looks up two text boxes in a loaded screen and writes a caption and a description into them,
 * keeping copies of both texts for the getters.
 */
#include "screens/menu/CScenarioInfo.h"

#include "screens/menu/CMenuSignFace.h"

#include "OrvaneException.h"

void CScenarioInfo::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_descriptionBox = RequirePlace("SZI_Desc");
    m_captionBox = RequirePlace("SZI_Caption");
    // Both boxes must be found before this call, because SetInfo writes to them.
    SetInfo(std::u16string(), std::u16string());
}

void CScenarioInfo::Destroy()
{
    Reset();
    CMenuControl::Destroy();
}

void CScenarioInfo::Reset()
{
    m_descriptionBox = m_captionBox = nullptr;
}

void CScenarioInfo::SetInfo(const std::u16string& caption, const std::u16string& description)
{
    m_caption = caption;
    m_description = description;
    CMenuSignFace::Label(m_captionBox, caption, false);
    CMenuSignFace::Label(m_descriptionBox, description);
}
