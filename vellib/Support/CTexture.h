// A texture: one part of one texture page, held with a counted reference to the page.
//
// A texture's resource name is its page's name, a '|' and the part index ("page.tex|3"), so
// that a texture and its page never share a name (and so a hash), and two parts of one page
// are two textures.
#pragma once

#include "Support/CManagedRes.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include <string>

namespace NVelLib {

class CTexture : public CManagedRes {
public:
    static constexpr char IndexSeparator = '|';

    CTexture();
    ~CTexture() override;

    // The resource name of part index of the page.
    static std::string ResourceName(const char* pageName, int index);

    // name: the texture's resource name (or a bare page name); data points to the part index
    // (null: 0). Holds the page from then on.
    bool LoadRes(const char* name, const void* data) override;
    bool SaveRes(const char* name) override;
    void Unload() override;

    const CResPtr<RT_TEXTUREPAGE, CTexturePage>& TexturePage() const { return m_page; }
    int Index() const { return m_iIndex; }

private:
    CResPtr<RT_TEXTUREPAGE, CTexturePage> m_page;
    int m_iIndex = 0;
};

}  // namespace NVelLib
