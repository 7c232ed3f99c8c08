// A line chart: a polyline through the owner's points, drawn as a band of a fixed width made
// of quads, one colour per segment, with a label per point, over a background animation. The
// owner fills it in one batch; the band's corners are computed once, when the batch ends.
#pragma once

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <array>
#include <string>
#include <vector>

namespace NVelLib {

class CManagedRes;

struct tagDiagramData {
    static constexpr std::uint32_t Size = 528;
    std::uint32_t size = Size;
    std::int32_t lineWidth = 8;
};

enum DIAGRAM_TYPE : std::int32_t { DIAGRAM_TYPE_0 = 0, DIAGRAM_TYPE_1 = 1 };

class CDiagram : public CDrawable {
public:
    explicit CDiagram(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CDiagram() override;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;
    void Copy(CDrawable* target) const override;
    void CreateCurrentProp(tagDiagramData& data) const { data.lineWidth = m_lineWidth; }

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    void BeginPointInsert();
    void InsertPoint(CPoint point, unsigned long colour, std::u16string label);
    void EndPointInsert();
    void LineWidth(int width)
    {
        if (width > 0)
            m_lineWidth = width;
    }
    int LineWidth() const { return m_lineWidth; }
    void ZeroPtPos(int x, int y) { m_zero = CPoint(x, y); }
    void ZeroPtPos(CPoint p) { m_zero = p; }
    int SegmentCount() const { return m_segments; }
    bool Complete() const { return m_complete; }
    const std::vector<NVantorra::Vertex2D>& Vertices() const { return m_vertices; }

    void OnDraw(CDrawEvent* event) override;
    void OnShow(CShowEvent* event) override;
    void OnHide(CShowEvent* event) override;

protected:
    void DiagramType(DIAGRAM_TYPE type)
    {
        if (type == 0 || type == 1)
            m_type = type;
    }
    DIAGRAM_TYPE DiagramType() const { return m_type; }

private:
    void HoldFont(CManagedRes* font);

    CManagedRes* m_font = nullptr;
    CPoint m_zero;
    std::array<NVantorra::IResrcTexture*, 2> m_textures{};
    CAnimation m_background;
    std::vector<CPoint> m_points;
    std::vector<NVantorra::Vertex2D> m_vertices;
    std::u16string m_text;
    std::vector<std::u16string> m_labels;
    std::vector<std::uint32_t> m_colours;
    std::string m_fontName = "-none-";
    std::string m_backgroundName;
    std::string m_name;
    int m_segments = 0;
    int m_lineWidth = 8;
    std::uint32_t m_vertexColour = 0xffffffffu;
    DIAGRAM_TYPE m_type = DIAGRAM_TYPE_1;
    bool m_complete = true;
    bool m_backgroundLoaded = false;
    bool m_fontLoaded = false;
};

}  // namespace NVelLib
