#include "Src/CObject.h"

#include "Src/CLogger.h"
#include "Src/CTimerManager.h"
#include "Src/CVantorraClient.h"
#include "Src/HashName.h"

#include <new>
#include <vector>

namespace NVelLib {

namespace {
const std::string g_className = "CObject";
}

CObject::CObject() : CObject(std::string(), nullptr) {}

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

CObject::~CObject()
{
    if (m_pWalk)
        m_pWalk->alive = false;
    if (m_pParent)
        m_pParent->RemoveChild(this);
    if (m_pChildren) {
        std::unique_ptr<std::list<CObject*>> children = std::move(m_pChildren);
        for (CObject* child : *children) {
            if (!child)
                continue;
            child->m_pParent = nullptr;
            delete child;
        }
    }
    m_pFilters.reset();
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

void CObject::OnTimer(CTimerEvent*) {}

void CObject::OnChildEvent(CChildEvent*) {}

bool CObject::EventHandler(CEvent* event)
{
    if (!m_pWalk)
        m_pWalk = std::make_shared<WalkState>();
    const std::shared_ptr<WalkState> walk = m_pWalk;
    if (FilterEvent(this, event))
        return true;
    if (!walk->alive)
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

bool CObject::AddChild(CObject* child)
{
    if (!child || IsAncestorOrSelf(child))
        return false;
    if (m_pChildren) {
        for (CObject* c : *m_pChildren)
            if (c == child)
                return false;
    }
    if (child->m_pParent && child->m_pParent != this)
        child->m_pParent->RemoveChild(child);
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
            g_pLogger->Add(CLogger::WARNING, "VelObject", 128,
                           "Objekt kann nicht aus der Childliste gel\xF6scht werden! Das Parent-Objekt hat keine Childliste!\n");
        return;
    }
    bool removed = false;
    for (auto it = m_pChildren->begin(); it != m_pChildren->end();) {
        if (*it != child) {
            ++it;
            continue;
        }
        it = m_pChildren->erase(it);
        removed = true;
        CChildEvent event(CEvent::EV_CHILDREMOVED, child);
        Post(this, &event);
        if (!m_pChildren)
            break;
    }
    if (m_pChildren && m_pChildren->empty())
        m_pChildren.reset();
    if (child) {
        if (removed && child->m_pParent == this)
            child->m_pParent = nullptr;
        child->FullNameRebuild(true);
    }
}

void CObject::InstallEventFilter(CObject* filter)
{
    if (!m_pFilters)
        m_pFilters = std::make_unique<std::list<CObject*>>();
    m_pFilters->push_back(filter);
}

void CObject::RemoveEventFilter(CObject* filter)
{
    if (!m_pFilters)
        return;
    for (CObject*& f : *m_pFilters)
        if (f == filter)
            f = nullptr;
}

bool CObject::FilterEvent(CObject* target, CEvent* event)
{
    if (!m_pFilters)
        return false;
    if (!m_pWalk)
        m_pWalk = std::make_shared<WalkState>();
    const std::shared_ptr<WalkState> walk = m_pWalk;
    ++walk->depth;
    bool taken = false;
    for (auto it = m_pFilters->begin(); it != m_pFilters->end();) {
        CObject* filter = *it;
        if (!filter) {
            // Only the outermost walk prunes, so nested walks keep valid positions.
            if (walk->depth == 1)
                it = m_pFilters->erase(it);
            else
                ++it;
            continue;
        }
        const bool answer = filter->EventFilter(target, event);
        if (!walk->alive)
            return false;  // the object and its chain are gone
        if (!m_pFilters)
            break;
        if (answer) {
            taken = true;
            break;
        }
        ++it;
    }
    --walk->depth;
    if (walk->depth == 0 && m_pFilters && m_pFilters->empty())
        m_pFilters.reset();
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

void CObject::operator delete(void*, void*) noexcept {}

void* CObject::operator new(std::size_t size, const char*, int, int&)
{
    return ::operator new(size);
}

void CObject::operator delete(void* memory, const char*, int, int&) noexcept
{
    ::operator delete(memory);
}

}  // namespace NVelLib
