// The mouse query: positions are scaled from the window's client area to the display; buttons
// and the wheel use the window manager's last position.
#pragma once

#include "Src/CInputQuery.h"
#include "Src/CPoint.h"

#include <cstdint>

namespace NVelLib {

class CMouseInputQuery : public CInputQuery {
public:
    CMouseInputQuery();
    ~CMouseInputQuery() override;

    unsigned long GetNextTimeStamp() const override { return EndOfEvents; }
    void QueryDevice() override {}

    void SetDblClickTime(unsigned ms) { m_dblClickTime = ms; }
    unsigned GetDblClickTime() const { return m_dblClickTime; }
    void SetClientSize(const int& width, const int& height);

    void MouseMove(const CPoint& p);
    void Wheel(const CPoint& p, short delta);
    void LButtonDown(const CPoint& p);
    void LButtonUp(const CPoint& p);
    void LButtonDblClick(const CPoint& p);
    void RButtonDown(const CPoint& p);
    void RButtonUp(const CPoint& p);
    void RButtonDblClick(const CPoint& p);
    void MButtonDown(const CPoint& p);
    void MButtonUp(const CPoint& p);
    void MButtonDblClick(const CPoint& p);

private:
    std::uint32_t m_dblClickTime = 200;
    std::int32_t m_clientWidth = 0;
    std::int32_t m_clientHeight = 0;
};

}  // namespace NVelLib
