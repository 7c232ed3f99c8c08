/*
 * Stores the floating flag in a fixed chunk behind the base class's own properties, and passes the
 * static tool-tip calls on to the current window manager. Those calls look the manager up each
 * time and keep no pointer to it, so they also work before one exists.
 */
#include "Src/CTTipDrawable.h"

#include "Src/CContextManager.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/CWindowManager.h"

#include <cstring>

namespace NVelLib {

CTTipDrawable::CTTipDrawable() : CTTipDrawable(std::string(), nullptr, ID_NONE)
{
}

CTTipDrawable::CTTipDrawable(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CTTipDrawable::~CTTipDrawable() = default;

bool CTTipDrawable::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file)) {
        m_floating = false;
        return false;
    }
    std::uint8_t chunk[ChunkSize] = {};
    file.Read(chunk, ChunkSize);
    m_floating = (chunk[12] & 0x01) != 0;
    return true;
}

bool CTTipDrawable::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    std::uint8_t chunk[ChunkSize] = {};
    // Seven bytes are copied, so byte 7 stays zero from the initialiser. The size goes into the
    // low byte at 8 and the flags into byte 12, where LoadProperties looks for the floating bit.
    std::memcpy(chunk, "TTIPDWB", 7);
    chunk[8] = static_cast<std::uint8_t>(ChunkSize);
    chunk[12] = m_floating ? 0x01 : 0x00;
    // Other exception types pass through. The base's properties have already been written when
    // false is returned here.
    try {
        file.Write(chunk, ChunkSize);
    } catch (const CVFBaseException&) {
        return false;
    }
    return true;
}

void CTTipDrawable::DefaultProperties()
{
    m_floating = true;
}

void CTTipDrawable::TTipDelay(unsigned long ms)
{
    if (CWindowManager* wm = CWindowManager::Current())
        wm->SetToolTipDelay(ms);
}

unsigned long CTTipDrawable::TTipDelay()
{
    CWindowManager* wm = CWindowManager::Current();
    return wm ? wm->GetToolTipDelay() : 0xFFFFFFFFul;
}

void CTTipDrawable::MoveTTip(const CPoint& p)
{
    if (CWindowManager* wm = CWindowManager::Current())
        wm->SetToolTipPos(p);
}

void CTTipDrawable::MoveTTip(int x, int y)
{
    MoveTTip(CPoint(x, y));
}

void CTTipDrawable::ShowTTip(bool show)
{
    CWindowManager* wm = CWindowManager::Current();
    if (!wm)
        return;
    if (show)
        wm->ShowToolTip();
    else
        wm->RestartToolTipTimer(false);
}

}  // namespace NVelLib
