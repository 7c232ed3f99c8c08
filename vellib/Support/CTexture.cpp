/*
 * Turns a texture's name back into its page's name and holds that page until the texture is
 * deleted, as Unload leaves it alone.
 */
#include "Support/CTexture.h"

namespace NVelLib {

CTexture::CTexture() = default;
CTexture::~CTexture() = default;

std::string CTexture::ResourceName(const char* pageName, int index)
{
    return std::string(pageName ? pageName : "") + IndexSeparator + std::to_string(index);
}

bool CTexture::LoadRes(const char* name, const void* data)
{
    std::string page = name ? name : "";
    // The last separator is the one ResourceName added, so an earlier '|' stays in the page name.
    const auto separator = page.rfind(IndexSeparator);
    if (separator != std::string::npos)
        page.erase(separator);
    m_page = CResPtr<RT_TEXTUREPAGE, CTexturePage>(page.c_str(), nullptr);
    m_iIndex = data ? *static_cast<const int*>(data) : 0;
    return true;
}

bool CTexture::SaveRes(const char* /*name*/)
{
    return false;
}

void CTexture::Unload()
{
}

}  // namespace NVelLib
