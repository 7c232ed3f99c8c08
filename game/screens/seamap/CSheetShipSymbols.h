// The ship markers' symbols drawn from the ship-type sheets: the sea map's ship markers ask it
// for a symbol's size, draw it (or its highlight copy) around the ship point and test the mouse
// against its opaque pixels.
#pragma once

#include "Frontend2D/CShipSymbols.h"
#include "screens/seamap/CSeekarteSchiff.h"

class CSheetShipSymbols : public IShipSymbols {
public:
    NVelLib::CRect SymbolRect(int type, int heading) const override
    {
        const NVelLib::CRect r = m_symbols.GetFrameRect(type, heading);
        return NVelLib::CRect(0, 0, r.Height(), r.Width());
    }
    void Draw(NVelLib::CRenderData* data, int type, int heading, NVelLib::CPoint centre, bool highlight) const override
    {
        if (highlight)
            m_symbols.DrawHighlight(type, heading, data, centre);
        else
            m_symbols.Draw(type, heading, data, centre);
    }
    bool HitTest(int type, int heading, int x, int y) const override
    {
        return m_symbols.HitTest(type, heading, NVelLib::CPoint(x, y));
    }
    CShipSymbols& Sheets() { return m_symbols; }

private:
    CShipSymbols m_symbols;
};
