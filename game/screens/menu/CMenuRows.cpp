/*
 * Stacks copies of a hidden template screen in an area and turns mouse presses on them into click
 * and double click calls. Setup has to succeed before Add can make a row. Add and Remove call
 * Layout, so the stack has no gaps. EnableInput installs the object as an event filter of the
 * client, and EventFilter then tests each press against the rows.
 */
#include "screens/menu/CMenuRows.h"

#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <algorithm>

namespace {

NVelLib::CVantorraClient* Client()
{
    const NVelLib::CContextObject context;
    return context.Context().Get();
}

std::string RowName(int id)
{
    return "Entry_" + std::to_string(id) + "_";
}

}  // namespace

CMenuRows::CMenuRows() : NVelLib::CObject("", nullptr) {}

CMenuRows::~CMenuRows()
{
    *m_alive = false;
    // The filter is removed first, so no event reaches the object while its rows are being
    // destroyed.
    EnableInput(false);
    Clear();
    if (m_template)
        m_template->Destroy();
}

void CMenuRows::Setup(NVelLib::CObject* parent, const std::string& entryFile, NVelLib::CDrawable* area)
{
    NVelLib::CDrawable* d =
        NVelLib::g_pDrawableFab ? NVelLib::g_pDrawableFab->CreateType(parent, entryFile.c_str(), nullptr, nullptr) : nullptr;
    if (!d)
        throw NOrvane::CException(0, "Could not screenfile: '%s'", entryFile.c_str());
    if (d->ClassName() != "CScreen") {
        // The wrongly typed drawable is destroyed before the throw, and the members are set only
        // at the end, so a failed call leaves them as they were.
        d->Destroy();
        throw NOrvane::CException(0, "Invalid type! 'CScreen' expected! Could not load screen '%s'", entryFile.c_str());
    }
    d->Create();
    d->Show(false);
    m_template = d;
    m_area = area;
}

void CMenuRows::Clear()
{
    for (const SRow& r : m_rows)
        r.drawable->Destroy();
    m_rows.clear();
}

// Returns null without a completed Setup, for an id that already has a row, or when the copy
// cannot be made.
NVelLib::CDrawable* CMenuRows::Add(int id)
{
    if (!m_template || !m_area || !NVelLib::g_pDrawableFab)
        return nullptr;
    for (const SRow& r : m_rows)
        if (r.id == id)
            return nullptr;
    NVelLib::CDrawable* row = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", RowName(id).c_str(), m_area, m_template);
    if (!row)
        return nullptr;
    row->Create();
    // The template is hidden, so the copy is shown explicitly.
    row->Show(true);
    m_rows.push_back(SRow{id, row});
    Layout();
    return row;
}

void CMenuRows::Remove(int id)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->id == id) {
            it->drawable->Destroy();
            m_rows.erase(it);
            Layout();
            // The erase ends the use of the iterator, and Add admits an id once, so there is no
            // second match to look for.
            return;
        }
    }
}

NVelLib::CDrawable* CMenuRows::Control(int id, const std::string& part) const
{
    NVelLib::CVantorraClient* client = Client();
    NVelLib::CWindowManager* wm = client ? client->WindowManager() : nullptr;
    return wm ? wm->FindDrawable(RowName(id) + part, 0) : nullptr;
}

// Each row starts where the one above ends: heights of 30, 30 and 40 give y 0, 30 and 60.
void CMenuRows::Layout()
{
    int y = 0;
    for (const SRow& r : m_rows) {
        r.drawable->SetPos(0, y);
        int w = 0, h = 0;
        r.drawable->Size(w, h);
        y += h;
    }
}

void CMenuRows::EnableInput(bool on)
{
    if (on == m_input)
        return;
    NVelLib::CVantorraClient* client = Client();
    // Without a client m_input keeps its old value, so a later call tries again.
    if (!client)
        return;
    m_input = on;
    if (on)
        client->InstallEventFilter(this);
    else
        client->RemoveEventFilter(this);
}

bool CMenuRows::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (!event || event->Type() != NVelLib::CEvent::EV_MOUSEDOWN || !m_area || !m_area->IsVisible())
        return false;
    const auto* mouse = static_cast<NVelLib::CMouseEvent*>(event);
    for (const SRow& r : m_rows) {
        NVelLib::CPoint origin;
        r.drawable->AbsPos(origin);
        int w = 0, h = 0;
        r.drawable->Size(w, h);
        const NVelLib::CPoint p = mouse->Pos();
        // The right and bottom edges are outside: a row at y 30 of height 30 takes 30 to 59, and y
        // 60 belongs to the next one.
        if (p.x < origin.x || p.y < origin.y || p.x >= origin.x + w || p.y >= origin.y + h)
            continue;
        const std::uint32_t now = timeGetTime();
        // The unsigned difference stays right when the millisecond counter wraps round to 0.
        const bool twice = r.id == m_lastClickId && now - m_lastClickTime <= DOUBLE_CLICK_MS;
        // A double click forgets the row, so a third press starts afresh: presses on one row at
        // 1000, 1400 and 1600 ms give a click, a double click and a click.
        m_lastClickId = twice ? -1 : r.id;
        m_lastClickTime = now;
        // Taken as a value because r refers into m_rows, which the handler may empty.
        const int id = r.id;
        // The handlers may clear the rows or delete the list.
        const std::function<void(int)> handler = twice ? onDoubleClick : onClick;
        if (handler)
            handler(id);
        return true;
    }
    return false;
}
