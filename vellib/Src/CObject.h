// The base of every library object that takes part in the event system: a name, an optional
// parent, owned children and a chain of event filters.
#pragma once

#include "Src/CContextObject.h"
#include "Src/CEvent.h"

#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {

class CObject : public CContextObject, public sigc::trackable {
public:
    CObject();
    CObject(const std::string& name, CObject* parent);
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    // Leaves the chains it filters and the filters of its own chain, leaves the parent, deletes
    // the children in list order (a child may delete a sibling meanwhile), emits signalDeleted.
    ~CObject() override;

    // Asked for every event posted to an object this one filters; true takes the event.
    virtual bool EventFilter(CObject* target, CEvent* event);
    virtual void OnTimer(CTimerEvent* event);
    virtual void OnChildEvent(CChildEvent* event);

protected:
    // True when the event was handled. CObject's own: the filters, then timer and child events.
    virtual bool EventHandler(CEvent* event);

public:
    virtual const std::string& ClassName() const;
    // The factory's type name a save records; the class name unless a class reports another one.
    virtual const std::string& SaveTypeName() const { return ClassName(); }

    // The "/"-separated path from the root, rebuilt first when marked.
    const char* FullName();
    std::uint32_t FullNameHash();

    const std::string& GetName() const { return m_name; }
    std::uint32_t GetNameHash() const { return m_nameHash; }
    CObject* GetParent() const { return m_pParent; }
    // The children in insertion order (empty when there are none).
    std::list<CObject*> Children() const;
    bool IsDrawableObject() const { return (m_flags & kFlagDrawable) != 0; }

    // The object's life record as a token that expires when the object dies: whoever must
    // notice the object's death between two calls into it keeps one (a dying object hands out
    // an expired one). The same record serves the object's own guards.
    std::weak_ptr<void> AliveToken() const;

    // Every callback an object makes (a filter asked, an event posted to itself or its parent)
    // may delete the object. Whoever goes on afterwards holds a guard over the call and
    // asks it: the object alone owns its life record, which its destructor drops, so the
    // tokens' references expire and the guards see it dead. The guards count themselves on the
    // record (the library's objects live on one thread, so a plain count serves, where the
    // tokens' shared count would cost two atomic operations a guard); a record dropped while
    // guards hold it stays until the last of them ends. The record also counts the filter walks
    // running over the object's chain, so that only the outermost one prunes cleared entries.
    struct SLife {
        int filterWalks = 0;
        int guards = 0;
        bool dead = false;
    };
    class CLifeGuard {
    public:
        CLifeGuard() = default;  // of no object: never alive
        explicit CLifeGuard(const CObject* object) : m_life(object->LifeRecord()) { Hold(); }
        ~CLifeGuard() { Release(); }
        CLifeGuard(const CLifeGuard& other) : m_life(other.m_life) { Hold(); }
        CLifeGuard& operator=(const CLifeGuard& other)
        {
            if (other.m_life)
                ++other.m_life->guards;
            Release();
            m_life = other.m_life;
            return *this;
        }
        bool Alive() const { return m_life != nullptr && !m_life->dead; }
        // Only while Alive().
        SLife& Life() const { return *m_life; }

    private:
        void Hold()
        {
            if (m_life)
                ++m_life->guards;
        }
        void Release()
        {
            if (m_life && --m_life->guards == 0 && m_life->dead)
                delete m_life;
            m_life = nullptr;
        }
        SLife* m_life = nullptr;
    };

    // Takes the child over: a child of another parent leaves it first, so that every object
    // has one owner. The object itself, an ancestor or a child already in the list is refused.
    // Posts a child-added event (29) to this object. False when refused.
    bool AddChild(CObject* child);
    // Removes every entry of the child, posting a child-removed event (30) per entry. A child
    // that was in the list is no longer owned and has no parent afterwards.
    void RemoveChild(CObject* child);

    void InstallEventFilter(CObject* filter);
    // Clears every entry of the chain that holds the filter; the entries are pruned later. A
    // filter that is deleted leaves every chain it is installed in the same way.
    void RemoveEventFilter(CObject* filter);

    // Delivers an event to a target through the target's client; without a client straight
    // to the target's handler.
    static bool Post(CObject* target, CEvent* event);

    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;
    static void* operator new(std::size_t size, void* where) noexcept;
    static void operator delete(void* memory, void* where) noexcept;
    static void* operator new(std::size_t size, const char* file, int line, int& extra);
    static void operator delete(void* memory, const char* file, int line, int& extra) noexcept;

    sigc::signal<void()> signalDeleted;

protected:
    // Null empties the name and sets its hash to 0. Marks the full name for rebuilding.
    void Name(const char* name);
    bool FullNameRebuild() const { return (m_flags & kFlagRebuildName) != 0; }
    void FullNameRebuild(bool rebuild);
    void SetDrawableObject(bool drawable);

    // True when a filter took the event.
    bool FilterEvent(CObject* target, CEvent* event);

private:
    friend class CVantorraClient;
    friend class CDrawable;  // reorders its siblings in the parent's list

    static constexpr std::uint8_t kFlagDrawable = 0x01;
    static constexpr std::uint8_t kFlagRebuildName = 0x02;

    static constexpr std::uint8_t kFlagDying = 0x04;

    // The life record, made at the first request; none for a dying object.
    SLife* LifeRecord() const { return m_pLife ? m_pLife.get() : NewLifeRecord(); }
    SLife* NewLifeRecord() const;

    void RebuildFullName();
    bool IsAncestorOrSelf(const CObject* other) const;
    bool HasChild(const CObject* child) const;
    bool IsDying() const { return (m_flags & kFlagDying) != 0; }
    // Clears the entries of a filter from this chain without telling the filter.
    void ClearFilterEntries(CObject* filter);
    // Forgets one entry of a chain this object filters.
    void ForgetFiltered(CObject* target);

    std::uint8_t m_flags = 0;
    std::unique_ptr<std::list<CObject*>> m_pChildren;
    std::unique_ptr<std::list<CObject*>> m_pFilters;
    CObject* m_pParent = nullptr;
    std::string m_name;
    std::uint32_t m_nameHash = 0;
    std::string m_fullName;
    std::uint32_t m_fullNameHash = 0;
    mutable std::shared_ptr<SLife> m_pLife;
    // The objects whose chains hold this object as a filter (one entry per installation).
    std::vector<CObject*> m_filtered;
};

}  // namespace NVelLib
