/*
 * Maps key codes to numbered entries with press and release handlers, fed by the keyboard events
 * of the one client the table filters. An event passes from EventFilter to HandleKey, which calls
 * the any-key handlers first and the entry's own handler last. Handlers may change or destroy the
 * table, so the code that calls them works on copies and checks a shared alive flag after the
 * any-key calls. The program's current table also serves the options' key bindings through a small
 * adapter.
 */
#include "Frontend2D/CHotKeyTable.h"

#include "Frontend2D/KeyNames.h"
#include "services/IKeyBindings.h"

#include <algorithm>

// The position is the entry's id, so reordering rebinds actions: id 2 gets key 72, the H.
const int CHotKeyTable::kDefaultKeys[kDefaultCount] = {
    32,  82,  72, 87, 71, 76, 75, 77,  80,  // Space R H W G L K M P
    67,  78,  66, 74, 8,  83, 27, 9,   42,  // C N B J Backspace S Escape Tab Print
    107, 109, 33, 34, 16, 19, 17, 112, 116  // pad + pad - PgUp PgDn Shift Pause Control F1 F5
};

CHotKeyTable::CHotKeyTable() = default;

// A handler may delete the table during HandleKey or ReleaseHeldKeys; their own copies of the flag
// outlive it and tell them to stop touching members.
CHotKeyTable::~CHotKeyTable()
{
    *m_alive = false;
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
}

bool CHotKeyTable::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (!m_enabled || event == nullptr)
        return false;
    if (event->Type() == NVelLib::CEvent::EV_KEYDOWN || event->Type() == NVelLib::CEvent::EV_KEYUP) {
        const auto* key = static_cast<NVelLib::CKeyboardEvent*>(event);
        return HandleKey(static_cast<int>(key->Key()), event->Type() == NVelLib::CEvent::EV_KEYDOWN);
    }
    return false;
}

// The pointer leads into m_entries, so it must not be kept across an AddKey, a Clear or a handler
// call.
CHotKeyTable::SEntry* CHotKeyTable::Find(int id)
{
    for (SEntry& e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

const CHotKeyTable::SEntry* CHotKeyTable::Find(int id) const
{
    return const_cast<CHotKeyTable*>(this)->Find(id);
}

// An entry has at most one handler per direction. The signal object is kept and only its slot
// changes, so a copy held by a running HandleKey sees the new handler too.
void CHotKeyTable::Replace(std::shared_ptr<KeySignal>& signal, const KeySlot& slot)
{
    if (!signal)
        signal = std::make_shared<KeySignal>();
    signal->clear();
    signal->connect(slot);
}

void CHotKeyTable::AddKey(int id, int key, const KeySlot* press, const KeySlot* release)
{
    // A known id keeps its key and handlers; SetKeyValue and SetKeyHandlers change an existing
    // entry.
    if (Find(id) != nullptr)
        return;
    SEntry e;
    e.id = id;
    e.key = key;
    if (press != nullptr)
        Replace(e.press, *press);
    if (release != nullptr)
        Replace(e.release, *release);
    m_entries.push_back(std::move(e));
}

void CHotKeyTable::SetKeyHandlers(int id, const KeySlot* press, const KeySlot* release)
{
    SEntry* e = Find(id);
    if (e == nullptr)
        return;
    if (press != nullptr)
        Replace(e->press, *press);
    if (release != nullptr)
        Replace(e->release, *release);
}

void CHotKeyTable::ClearHandlers()
{
    for (SEntry& e : m_entries) {
        if (e.press)
            e.press->clear();
        if (e.release)
            e.release->clear();
    }
}

void CHotKeyTable::AddAnyKeyHandler(const AnyKeySlot& slot)
{
    auto signal = std::make_shared<AnyKeySignal>();
    signal->connect(slot);
    m_anyKey.push_back(std::move(signal));
}

void CHotKeyTable::AddAnyKeyHandlerOnce(const void* owner, const AnyKeySlot& slot)
{
    // The owner's address is only compared. It stays listed until Clear, so a second call with the
    // same owner is ignored even if its slot differs.
    if (std::find(m_anyKeyOwners.begin(), m_anyKeyOwners.end(), owner) != m_anyKeyOwners.end())
        return;
    m_anyKeyOwners.push_back(owner);
    AddAnyKeyHandler(slot);
}

void CHotKeyTable::SetKeyValue(int id, int key)
{
    if (SEntry* e = Find(id))
        e->key = key;
}

void CHotKeyTable::SetKeyFlag(int id, std::uint8_t active)
{
    if (SEntry* e = Find(id))
        e->active = active;
}

void CHotKeyTable::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // The pressed marks are dropped at a real switch, or a key held across it would later be taken
    // for a repeat and its next press swallowed.
    for (SEntry& e : m_entries)
        e.pressed = 0;
    m_enabled = enabled;
}

int CHotKeyTable::KeyValue(int id) const
{
    const SEntry* e = Find(id);
    return e != nullptr ? e->key : 0;
}

std::u16string CHotKeyTable::KeyName(int id) const
{
    return GetKeyName(KeyValue(id));
}

// The first entry with the key wins, so of two ids bound to one key only the earlier one responds.
bool CHotKeyTable::HandleKey(int key, bool down)
{
    std::size_t index = 0;
    while (index < m_entries.size() && m_entries[index].key != key)
        ++index;
    if (index == m_entries.size())
        return false;
    SEntry& entry = m_entries[index];
    const std::uint8_t state = down ? 1 : 0;
    if (entry.pressed == state)
        return true;  // the keyboard's repeat
    entry.pressed = state;
    if (!m_enabled)
        return false;
    // Handlers may rebind, clear or delete the table: everything used after a call is held here.
    const std::shared_ptr<KeySignal> signal = down ? entry.press : entry.release;
    // Without a handler for this direction the any-key handlers are not called either.
    if (!signal)
        return false;
    // The id is copied because the entry reference may dangle once a handler has changed the
    // table.
    const int id = entry.id;
    const std::shared_ptr<bool> alive = m_alive;
    const std::vector<std::shared_ptr<AnyKeySignal>> anyKey = m_anyKey;
    for (const auto& any : anyKey) {
        // An any-key handler that returns false keeps the remaining ones and the entry's own
        // handler from running.
        if (!any->emit(id))
            return false;
        if (!*alive)
            return false;
    }
    // The entry is looked up again after the any-key handlers, so one of them can still stop this
    // key by clearing its active flag or the table.
    const SEntry* now = Find(id);
    if (now == nullptr || now->active == 0)
        return false;
    return signal->emit();
}

// Plays the release of each key marked as pressed. The ids are gathered first because handlers may
// alter the entries; unlike in HandleKey, an any-key handler's result does not stop the rest.
void CHotKeyTable::ReleaseHeldKeys()
{
    const std::shared_ptr<bool> alive = m_alive;
    std::vector<int> held;
    for (const SEntry& e : m_entries)
        if (e.pressed != 0)
            held.push_back(e.id);
    for (int id : held) {
        const std::vector<std::shared_ptr<AnyKeySignal>> anyKey = m_anyKey;
        for (const auto& any : anyKey) {
            any->emit(id);
            if (!*alive)
                return;
        }
        const SEntry* e = Find(id);
        if (e == nullptr || e->active == 0 || !e->release)
            continue;
        const std::shared_ptr<KeySignal> release = e->release;
        release->emit();
        if (!*alive)
            return;
    }
}

// Also switches the table back on, so a table disabled before Install is enabled after it.
void CHotKeyTable::Clear()
{
    m_entries.clear();
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
    m_clientDeleted.disconnect();
    m_client = nullptr;
    m_anyKey.clear();
    m_anyKeyOwners.clear();
    m_enabled = true;
}

void CHotKeyTable::Install(NVelLib::CObject* client)
{
    Clear();
    if (client == nullptr)
        return;
    m_client = client;
    m_clientDeleted = client->signalDeleted.connect(sigc::mem_fun(*this, &CHotKeyTable::OnClientDeleted));
    client->InstallEventFilter(this);
}

// Moves the filter to another client but keeps entries and handlers, whereas Install empties the
// table first.
void CHotKeyTable::Watch(NVelLib::CObject* client)
{
    if (client == m_client)
        return;
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
    // Without this the former client's deletion would still reach OnClientDeleted while the table
    // already serves another.
    m_clientDeleted.disconnect();
    m_client = client;
    if (client == nullptr)
        return;
    m_clientDeleted = client->signalDeleted.connect(sigc::mem_fun(*this, &CHotKeyTable::OnClientDeleted));
    client->InstallEventFilter(this);
}

void CHotKeyTable::InstallDefaults(NVelLib::CObject* client)
{
    Install(client);
    // The entries start without handlers, and HandleKey returns false for a new press until
    // SetKeyHandlers supplies one.
    for (int id = 0; id < kDefaultCount; ++id)
        AddKey(id, kDefaultKeys[id], nullptr, nullptr);
}

CHotKeyTable* g_pHotKeys = nullptr;

namespace {

// The options' bindings are those of the program's table, whichever it is at the time.
class CHotKeyBindings final : public IKeyBindings {
public:
    bool HasTable() const override { return g_pHotKeys != nullptr; }
    int KeyValue(int id) const override { return g_pHotKeys != nullptr ? g_pHotKeys->KeyValue(id) : 0; }
    void SetKeyValue(int id, int key) override
    {
        if (g_pHotKeys != nullptr)
            g_pHotKeys->SetKeyValue(id, key);
    }
};

CHotKeyBindings g_bindings;

// The constructor runs during static initialization and hands over the address of g_bindings,
// which looks up g_pHotKeys at each call, so the table may be created or replaced later.
struct SConnectAtStart {
    SConnectAtStart() { ConnectKeyBindings(&g_bindings); }
} g_connectAtStart;

}  // namespace
