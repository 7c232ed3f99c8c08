// A convoy's route on the sea map: route markers 20 pixels apart along the centre line of the
// way, and an animated buoy at its end when the convoy sails to open sea. The route never takes
// the mouse.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <string>
#include <vector>

class CSeekarteRoute : public NVelLib::CDrawable {
public:
    static constexpr int MARKER_SPACING = 20;
    static constexpr const char* MARKER_PART = "imagesSD\\Tm2_Seekarte_Routenmarker.aim";
    static constexpr const char* BUOY_ANIMATION = "scripts\\Tm2_Anim_Boje_0020.anim";

    CSeekarteRoute(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Copies n points of each of the three lines (line 1 the centre) and places the markers.
    void SetLines(const NVelLib::CPoint* line0, const NVelLib::CPoint* line1, const NVelLib::CPoint* line2, int n);
    void SetEndBuoy(bool endBuoy) { m_endBuoy = endBuoy; }
    bool EndBuoy() const { return m_endBuoy; }
    const std::vector<NVelLib::CPoint>& Markers() const { return m_markers; }
    int Count() const { return m_count; }
    const std::vector<NVelLib::CPoint>& Line(int i) const { return m_lines[i]; }

    // Appends markers from `from` toward `to`, `spacing` apart, the first at `from` itself.
    static void AddMarkers(std::vector<NVelLib::CPoint>& markers, NVelLib::CPoint from, NVelLib::CPoint to,
                           int spacing);

protected:
    void OnClip(NVelLib::CClipEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    void RebuildMarkers();

    std::vector<NVelLib::CPoint> m_lines[3];
    int m_count = 0;
    std::vector<NVelLib::CPoint> m_markers;
    NSeaMap::SPagePart m_marker;
    NVelLib::CAnimation m_buoy;
    bool m_endBuoy = false;
};
