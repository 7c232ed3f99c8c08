// Shortcut ids bound to keyboard keys, with press and release handlers. The table watches the
// keyboard as an event filter of the client it is installed in, ahead of the window manager's
// dispatch. A held key calls its press handler once; the keyboard's repeats are swallowed.
#pragma once

#include "Src/CObject.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHotKeyTable : public NVelLib::CObject {
public:
    using KeySignal = sigc::signal<bool()>;
    using KeySlot = sigc::slot<bool()>;
    using AnyKeySignal = sigc::signal<bool(int)>;
    using AnyKeySlot = sigc::slot<bool(int)>;

    // The 27 shortcuts of the game in id order, with their default virtual keys.
    static constexpr int kDefaultCount = 27;
    static const int kDefaultKeys[kDefaultCount];

    CHotKeyTable();
    ~CHotKeyTable() override;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // Nothing when the id has an entry already. Null slots leave that signal out.
    void AddKey(int id, int key, const KeySlot* press, const KeySlot* release);
    // Each given slot replaces every slot of its signal (made when missing).
    void SetKeyHandlers(int id, const KeySlot* press, const KeySlot* release);
    void ClearHandlers();
    void AddAnyKeyHandler(const AnyKeySlot& slot);
    // The same, once per table and owner: the table itself remembers that the owner's gate is
    // there, until Clear.
    void AddAnyKeyHandlerOnce(const void* owner, const AnyKeySlot& slot);
    void SetKeyValue(int id, int key);
    void SetKeyFlag(int id, std::uint8_t active);
    // On a change the pressed states are forgotten first.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The key bound to the id; 0 for none or an id without entry.
    int KeyValue(int id) const;
    // The display text of the key bound to the id (of key 0 for an id without entry).
    std::u16string KeyName(int id) const;
    // True when the key event is consumed.
    bool HandleKey(int key, bool down);
    // Calls the release handler of every held key (the pressed states stay).
    void ReleaseHeldKeys();
    // Drops every entry and handler and leaves the client it was installed in.
    void Clear();
    // Clear, then watch the keyboard of the client.
    void Install(NVelLib::CObject* client);
    // Watches the keyboard of another client, the entries and their bindings kept (null: none).
    void Watch(NVelLib::CObject* client);
    // Clear, Install and the 27 default entries without handlers.
    void InstallDefaults(NVelLib::CObject* client);

private:
    struct SEntry {
        int id = 0;
        int key = 0;
        // Shared, so that a handler may replace or clear them while they are emitted.
        std::shared_ptr<KeySignal> press;
        std::shared_ptr<KeySignal> release;
        std::uint8_t active = 1;
        std::uint8_t pressed = 0;
    };

    SEntry* Find(int id);
    const SEntry* Find(int id) const;
    void OnClientDeleted()
    {
        m_client = nullptr;
        m_clientDeleted.disconnect();
    }
    static void Replace(std::shared_ptr<KeySignal>& signal, const KeySlot& slot);

    std::vector<SEntry> m_entries;
    bool m_enabled = true;
    std::vector<std::shared_ptr<AnyKeySignal>> m_anyKey;
    std::vector<const void*> m_anyKeyOwners;
    NVelLib::CObject* m_client = nullptr;
    sigc::connection m_clientDeleted;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The game's hot-key table: made by the start menu's module start, destroyed by its exit; null
// before and after.
extern CHotKeyTable* g_pHotKeys;
