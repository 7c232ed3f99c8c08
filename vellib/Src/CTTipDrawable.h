// The base of the drawable that shows tool-tip texts: the window manager gives it the text,
// lets it size itself, places it and shows it.
#pragma once

#include "Src/CDrawable.h"

#include <string>

namespace NVelLib {

class CTTipDrawable : public CDrawable {
public:
    CTTipDrawable();
    CTTipDrawable(const std::string& name, CObject* parent, int id);
    ~CTTipDrawable() override;

    // Sizes the drawable to its current text.
    virtual void RecalcSize() = 0;

    void TTipText(const std::u16string& text) { m_text = text; }
    const std::u16string& TTipText() const { return m_text; }
    bool IsFloating() const { return m_floating; }
    void SetFloating(bool floating) { m_floating = floating; }

private:
    std::u16string m_text;
    bool m_floating = true;
};

}  // namespace NVelLib
