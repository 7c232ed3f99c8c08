// A value within a range shown as a horizontal fill: a background animation and over it a bar
// animation clipped to the filled width from the left.
#pragma once

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace NVelLib {

struct tagProgressData {
    static constexpr std::uint32_t Size = 536;
    std::uint32_t size = Size;
    CPoint range;  // x = min, y = max
    std::string background = "-none-";
    std::string bar = "-none-";
};

class CProgressBar : public CDrawable {
public:
    explicit CProgressBar(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CProgressBar() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void DefaultProperties() override {}
    void Copy(CDrawable* target) const override;
    void CreateCurrentProp(tagProgressData& data) const;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    // Ignored outside [min, max]; the fill scale starts at 0 whatever the min.
    void Value(int v)
    {
        if (v < m_min || v > m_max)
            return;
        m_fill = static_cast<int>(PixelWidth(v));
    }
    // The value the fill stands for, rounded half up. Before the first value the fill is -1,
    // which reads back as -(max / fill width), rounded half up (-2 for a 150 pixel bar over
    // 0 to 300, 0 for a bar wider than twice its max); 0 for a bar without width.
    int Value() const
    {
        const int width = FillWidth();
        if (width == 0)
            return 0;
        return static_cast<int>(std::floor(static_cast<double>(m_max) / width * m_fill + 0.5));
    }
    void Range(const CPoint& p) { Range(p.x, p.y); }
    void Range(int min, int max)
    {
        if (min >= 0 && min < max) {
            m_min = min;
            m_max = max;
        }
    }
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // The pixel width of a value; 0 for a range without a positive max.
    double PixelWidth(int v) const { return m_max > 0 ? static_cast<double>(FillWidth()) / m_max * v : 0.0; }
    int Fill() const { return m_fill; }
    const CRect& FillRect() const { return m_fillRect; }
    void FillRect(const CRect& r) { m_fillRect = r; }
    CAnimation& Animation(int i) { return m_anims[static_cast<std::size_t>(i)]; }

    void OnDraw(CDrawEvent* event) override;
    void OnShow(CShowEvent* event) override;
    void OnHide(CShowEvent* event) override;

private:
    int FillWidth() const { return std::abs(m_fillRect.right - m_fillRect.left); }

    std::array<CAnimation, 2> m_anims;
    std::array<std::string, 2> m_names;
    int m_min = 0;
    int m_max = 100;
    CRect m_fillRect;
    int m_fill = -1;
    bool m_backLoaded = false;
    bool m_barLoaded = false;
};

}  // namespace NVelLib
