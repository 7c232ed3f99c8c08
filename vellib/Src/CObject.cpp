#include "Src/CObject.h"

#include "Src/CLogger.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/HashName.h"

#include <algorithm>
#include <new>
#include <vector>

namespace NVelLib {

namespace {

// Marks in a life record's walk count that an entry of the filter chain was cleared: the
// outermost walk then erases the cleared entries.
constexpr int kFilterCleared = 1 << 30;

const std::string g_className = "CObject";
}  // namespace

CObject::CObject() : CObject(std::string(), nullptr)
{
}

CObject::CObject(const std::string& name, CObject* parent)
{
    m_pParent = parent;
    m_name = name;
    m_flags &= static_cast<std::uint8_t>(~kFlagDrawable);
    m_nameHash = HashName(m_name);
    m_fullNameHash = 0;
    if (parent)
        parent->AddChild(this);
    FullNameRebuild(true);
}

CObject::SLife* CObject::NewLifeRecord() const
{
    // The object's drop of the record ends it unless guards still hold it: the last one does.
    if (!IsDying())
        m_pLife = std::shared_ptr<SLife>(new SLife, [](SLife* life) {
            if (life->guards > 0)
                life->dead = true;
            else
                delete life;
        });
    return m_pLife.get();
}

std::weak_ptr<void> CObject::AliveToken() const
{
    LifeRecord();
    return m_pLife;
}

CObject::~CObject()
{
    m_flags |= kFlagDying;
    m_pLife.reset();
    // No chain keeps a filter that is gone, and no filter keeps a chain that is gone.
    const std::vector<CObject*> filtered = std::move(m_filtered);
    m_filtered.clear();
    for (CObject* target : filtered)
        target->ClearFilterEntries(this);
    if (m_pFilters) {
        const std::unique_ptr<std::list<CObject*>> filters = std::move(m_pFilters);
        for (CObject* filter : *filters)
            if (filter && filter != this)
                filter->ForgetFiltered(this);
    }
    if (m_pParent)
        m_pParent->RemoveChild(this);
    m_pParent = nullptr;
    // One child at a time off the live list: a child's destructor may delete a sibling, which
    // then leaves the list itself.
    while (m_pChildren && !m_pChildren->empty()) {
        CObject* child = m_pChildren->front();
        m_pChildren->pop_front();
        if (!child)
            continue;
        child->m_pParent = nullptr;
        delete child;
    }
    m_pChildren.reset();
    // No timer event may reach the object after its end. A client ending itself has dropped
    // its managers already.
    if (CVantorraClient* client = Context().Get(); client && static_cast<CObject*>(client) != this)
        if (CTimerManager* timers = client->TimerManager())
            timers->RemoveObjectTimers(this);
    signalDeleted.emit();
}

bool CObject::EventFilter(CObject*, CEvent*)
{
    return false;
}

void CObject::OnTimer(CTimerEvent*)
{
}

void CObject::OnChildEvent(CChildEvent*)
{
}

bool CObject::EventHandler(CEvent* event)
{
    const CLifeGuard self(this);
    if (FilterEvent(this, event))
        return true;
    if (!self.Alive())
        return false;  // a filter deleted this object: nothing of it may be touched

    switch (event->Type()) {
    case CEvent::EV_TIMER:
        OnTimer(static_cast<CTimerEvent*>(event));
        return true;
    case CEvent::EV_CHILDADDED:
    case CEvent::EV_CHILDREMOVED:
        OnChildEvent(static_cast<CChildEvent*>(event));
        return true;
    default:
        return false;
    }
}

const std::string& CObject::ClassName() const
{
    return g_className;
}

void CObject::Name(const char* name)
{
    if (name) {
        m_name = name;
        m_nameHash = HashName(m_name);
    } else {
        m_name.clear();
        m_nameHash = 0;
    }
    FullNameRebuild(true);
}

void CObject::FullNameRebuild(bool rebuild)
{
    if (rebuild)
        m_flags |= kFlagRebuildName;
    else
        m_flags &= static_cast<std::uint8_t>(~kFlagRebuildName);
}

void CObject::SetDrawableObject(bool drawable)
{
    if (drawable)
        m_flags |= kFlagDrawable;
    else
        m_flags &= static_cast<std::uint8_t>(~kFlagDrawable);
}

void CObject::RebuildFullName()
{
    std::vector<const std::string*> names;
    for (const CObject* o = this; o; o = o->m_pParent)
        names.push_back(&o->m_name);
    m_fullName.clear();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        m_fullName += '/';
        m_fullName += **it;
    }
    m_fullNameHash = HashName(m_fullName);
    FullNameRebuild(false);
}

const char* CObject::FullName()
{
    if (FullNameRebuild())
        RebuildFullName();
    return m_fullName.c_str();
}

std::uint32_t CObject::FullNameHash()
{
    if (FullNameRebuild())
        RebuildFullName();
    return m_fullNameHash;
}

std::list<CObject*> CObject::Children() const
{
    return m_pChildren ? *m_pChildren : std::list<CObject*>();
}

bool CObject::IsAncestorOrSelf(const CObject* other) const
{
    for (const CObject* o = this; o; o = o->m_pParent)
        if (o == other)
            return true;
    return false;
}

bool CObject::HasChild(const CObject* child) const
{
    return m_pChildren && std::find(m_pChildren->begin(), m_pChildren->end(), child) != m_pChildren->end();
}

bool CObject::AddChild(CObject* child)
{
    if (!child || IsDying() || child->IsDying() || IsAncestorOrSelf(child) || HasChild(child))
        return false;
    if (child->m_pParent && child->m_pParent != this) {
        const CLifeGuard self(this);
        const CLifeGuard moved(child);
        child->m_pParent->RemoveChild(child);
        // The old parent's handler may have deleted either of them or placed the child anew.
        if (!self.Alive() || !moved.Alive() || child->m_pParent || IsAncestorOrSelf(child) || HasChild(child))
            return false;
    }
    child->m_pParent = this;
    if (!m_pChildren)
        m_pChildren = std::make_unique<std::list<CObject*>>();
    m_pChildren->push_back(child);
    child->FullNameRebuild(true);
    CChildEvent event(CEvent::EV_CHILDADDED, child);
    Post(this, &event);
    return true;
}

void CObject::RemoveChild(CObject* child)
{
    if (!m_pChildren) {
        if (g_pLogger)
            g_pLogger->Add(
                CLogger::WARNING, "VelObject", 128,
                "Objekt kann nicht aus der Childliste gel\xF6scht werden! Das Parent-Objekt hat keine Childliste!\n");
        return;
    }
    const CLifeGuard self(this);
    std::unique_ptr<CLifeGuard> moved;
    if (child)
        moved = std::make_unique<CLifeGuard>(child);
    // An object being deleted hears nothing of its children leaving (and is no longer "alive").
    const bool dying = IsDying();
    // Each entry is looked up afresh: the handler of the event may change the list.
    while ((dying || self.Alive()) && m_pChildren) {
        const auto it = std::find(m_pChildren->begin(), m_pChildren->end(), child);
        if (it == m_pChildren->end())
            break;
        m_pChildren->erase(it);
        if (m_pChildren->empty())
            m_pChildren.reset();
        if (moved && moved->Alive() && child->m_pParent == this)
            child->m_pParent = nullptr;
        if (dying)
            continue;
        CChildEvent event(CEvent::EV_CHILDREMOVED, child);
        Post(this, &event);
    }
    if (moved && moved->Alive())
        child->FullNameRebuild(true);
}

void CObject::InstallEventFilter(CObject* filter)
{
    if (!filter || IsDying() || filter->IsDying())
        return;
    if (!m_pFilters)
        m_pFilters = std::make_unique<std::list<CObject*>>();
    m_pFilters->push_back(filter);
    filter->m_filtered.push_back(this);
}

void CObject::RemoveEventFilter(CObject* filter)
{
    ClearFilterEntries(filter);
    if (filter)
        filter->ForgetFiltered(this);
}

void CObject::ClearFilterEntries(CObject* filter)
{
    if (!m_pFilters)
        return;
    for (CObject*& f : *m_pFilters)
        if (f == filter) {
            f = nullptr;
            LifeRecord()->filterWalks |= kFilterCleared;
        }
}

void CObject::ForgetFiltered(CObject* target)
{
    m_filtered.erase(std::remove(m_filtered.begin(), m_filtered.end(), target), m_filtered.end());
}

bool CObject::FilterEvent(CObject* target, CEvent* event)
{
    if (!m_pFilters)
        return false;
    const CLifeGuard self(this);
    if (!self.Alive())
        return false;  // a dying object's chain asks nobody
    SLife& life = self.Life();
    ++life.filterWalks;
    bool taken = false;
    // Entries are only cleared while walks run (a removed or deleted filter leaves a null),
    // and only the outermost walk erases them, so every walk keeps a valid position.
    for (auto it = m_pFilters->begin(); it != m_pFilters->end(); ++it) {
        CObject* filter = *it;
        if (!filter)
            continue;
        const bool answer = filter->EventFilter(target, event);
        if (!self.Alive())
            return false;  // the object, its chain and its life record are gone
        if (answer) {
            taken = true;
            break;
        }
    }
    // The chain is walked again to erase its cleared entries only when some were cleared.
    if (--life.filterWalks == kFilterCleared && m_pFilters) {
        life.filterWalks = 0;
        m_pFilters->remove(nullptr);
        if (m_pFilters->empty())
            m_pFilters.reset();
    }
    return taken;
}

bool CObject::Post(CObject* target, CEvent* event)
{
    if (!event)
        return false;
    CVantorraClient* client = target ? target->Context().Get() : nullptr;
    if (client)
        return client->PostEvent(target, event);
    return target ? target->EventHandler(event) : false;
}

void* CObject::operator new(std::size_t size)
{
    return ::operator new(size);
}

void CObject::operator delete(void* memory) noexcept
{
    ::operator delete(memory);
}

void* CObject::operator new(std::size_t, void* where) noexcept
{
    return where;
}

void CObject::operator delete(void*, void*) noexcept
{
}

void* CObject::operator new(std::size_t size, const char*, int, int&)
{
    return ::operator new(size);
}

void CObject::operator delete(void* memory, const char*, int, int&) noexcept
{
    ::operator delete(memory);
}

}  // namespace NVelLib
