// The base of the drawable that shows tool-tip texts: the window manager gives it the text,
// lets it size itself, places it and shows it. Its properties add one chunk "TTIPDWB" (24
// bytes: tag, size, flags with bit 0 floating, 8 reserved) after the drawable's own.
#pragma once

#include "Src/CDrawable.h"

#include <string>

namespace NVelLib {

class CTTipDrawable : public CDrawable {
public:
    static constexpr std::uint32_t ChunkSize = 24;

    CTTipDrawable();
    CTTipDrawable(const std::string& name, CObject* parent, int id);
    ~CTTipDrawable() override;

    // The drawable's properties, then the chunk (only the floating bit is taken; a failed base
    // reads no chunk and clears floating).
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    // Floating; the drawable's own defaults are left as they are.
    void DefaultProperties() override;

    // Sizes the drawable to its current text.
    virtual void RecalcSize() = 0;

    void TTipText(const std::u16string& text) { m_text = text; }
    const std::u16string& TTipText() const { return m_text; }
    bool Floating() const { return m_floating; }
    void Floating(bool floating) { m_floating = floating; }

    // The tool tips of the current client's window manager; nothing (or 0xFFFFFFFF) without one.
    static void TTipDelay(unsigned long ms);
    static unsigned long TTipDelay();
    static void MoveTTip(const CPoint& p);
    static void MoveTTip(int x, int y);
    // True asks the drawable under the mouse again and shows its tip at once; false hides the
    // tip and arms the delay again.
    static void ShowTTip(bool show);

private:
    std::u16string m_text;
    bool m_floating = true;
};

}  // namespace NVelLib
