// Small helpers the interface bar's panels share: texts and tool tips set only when they change
// (a relayout is the expensive step of a refresh), and the value bars of the heads and the small
// ship infos, whose filled width follows a value of 0-100.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NVelLib {
class CDrawable;
}
class CProgressBarEx;

namespace NInterfaceParts {

void SetText(NVelLib::CDrawable* part, const std::u16string& text);
std::u16string Text(const NVelLib::CDrawable* part);

// The tool tips given so far, per drawable.
class CToolTips {
public:
    // Sets the tip in the default group when it differs from the one given before.
    void Set(NVelLib::CDrawable* part, const std::u16string& text);
    std::u16string Of(const NVelLib::CDrawable* part) const;
    void Forget(const NVelLib::CDrawable* part) { m_tips.erase(part); }
    void Clear() { m_tips.clear(); }

private:
    std::map<const NVelLib::CDrawable*, std::u16string> m_tips;
};

// A bar of steps - 1 filled steps at most: the picture (or, when the data has none, the colour)
// and the value 0 at the start.
void SetUpBar(CProgressBarEx* bar, const std::string& picture, std::uint32_t colour, std::int32_t steps);
// The value, clamped to the bar's last step; its filled width in proportion.
void SetBarValue(CProgressBarEx* bar, std::int32_t value);

}  // namespace NInterfaceParts
