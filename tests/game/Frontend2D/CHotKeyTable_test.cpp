/*
 * Drives a CHotKeyTable in two ways, by calling HandleKey directly and by sending window messages
 * through a CVelHarness whose client the table filters. Handlers made by Recorder note their names
 * in order, so a test can check which presses and releases were called apart from what HandleKey
 * answered. An entry ties an id to a key value and to a press and a release handler, either of
 * which may be null. Many expectations turn on the held state of a key, which decides whether a
 * key down is a new press or a repeat.
 */
#include "Frontend2D/CHotKeyTable.h"

#include "support/DemoTexts.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using NTestSupport::CVelHarness;

namespace {

// The slots capture this, so a Recorder has to stay where it is and outlive the last call of its
// slots. The result given to Slot is what the handler answers to the table.
struct Recorder {
    std::vector<std::string> calls;
    CHotKeyTable::KeySlot Slot(const std::string& what, bool result = true)
    {
        return [this, what, result] {
            calls.push_back(what);
            return result;
        };
    }
};

}  // namespace

TEST(HotKeyTable, AHeldKeyGivesOnePressAndOneReleaseThroughTheClient)
{
    CVelHarness h;
    CHotKeyTable table;
    table.InstallDefaults(&h.client);
    Recorder r;
    const auto press = r.Slot("press");
    const auto release = r.Slot("release");
    table.SetKeyHandlers(0, &press, &release);  // Space
    h.Message(WM_KEYDOWN, 32, 1);
    h.Message(WM_KEYDOWN, 32, 1);  // the keyboard's repeats
    h.Message(WM_KEYDOWN, 32, 1);
    h.Message(WM_KEYUP, 32, 1);
    h.Frame();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"press", "release"}));
    // The defaults bind id 26 to 116, the Windows code of F5, and leave id 27 at 0, which means no
    // key.
    EXPECT_EQ(table.KeyValue(26), 116);
    EXPECT_EQ(table.KeyValue(27), 0);
}

// A handler's false is passed on to the caller but still leaves the key held. That is why the
// second key down of 87 answers true and r.calls stays at one entry.
TEST(HotKeyTable, RepeatsAreConsumedAndUnboundKeysPass)
{
    CHotKeyTable table;
    Recorder r;
    const auto press = r.Slot("p", false);
    table.AddKey(3, 87, &press, nullptr);
    EXPECT_FALSE(table.HandleKey(87, true));  // the handler answered false
    EXPECT_TRUE(table.HandleKey(87, true));  // repeat: swallowed without a call
    EXPECT_FALSE(table.HandleKey(87, false));  // no release signal
    EXPECT_FALSE(table.HandleKey(88, true));
    EXPECT_EQ(r.calls.size(), 1u);
}

// Switching off drops the held state without calling the release handler, so the record ends as
// two presses and no release.
TEST(HotKeyTable, SwitchedOffTheTableLeavesKeysUntouchedAndForgetsHeldOnes)
{
    CVelHarness h;
    CHotKeyTable table;
    table.Install(&h.client);
    Recorder r;
    const auto press = r.Slot("press");
    const auto release = r.Slot("release");
    table.AddKey(1, 82, &press, &release);
    EXPECT_TRUE(table.HandleKey(82, true));
    table.Enable(true);  // no change: the key stays held
    EXPECT_TRUE(table.HandleKey(82, true));
    table.Enable(false);
    // The event goes straight to EventFilter, whose false lets it travel on to the client.
    NVelLib::CKeyboardEvent up(NVelLib::CEvent::EV_KEYUP, 82, 1, 0);
    EXPECT_FALSE(table.EventFilter(&h.client, &up));
    table.Enable(true);
    EXPECT_TRUE(table.HandleKey(82, true));  // the held state was cleared: a new press
    EXPECT_EQ(r.calls, (std::vector<std::string>{"press", "press"}));
}

// Two entries may share a key value, but only the one added first is called, so "b" is never
// recorded. An id is unique, and adding it again with key 66 binds nothing.
TEST(HotKeyTable, FirstEntryOfAKeyServesAndAnyKeyHandlersMayVeto)
{
    CHotKeyTable table;
    Recorder r;
    const auto a = r.Slot("a");
    const auto b = r.Slot("b");
    table.AddKey(1, 65, &a, nullptr);
    table.AddKey(2, 65, &b, nullptr);
    table.AddKey(1, 66, &b, nullptr);  // the id exists: kept as it was
    EXPECT_TRUE(table.HandleKey(65, true));
    EXPECT_FALSE(table.HandleKey(66, true));
    std::vector<int> seen;
    bool allow = false;
    // The handler receives the entry's id, not the key value. Its false stops the press before the
    // entry's own handler runs, and HandleKey then answers false.
    table.AddAnyKeyHandler([&](int id) {
        seen.push_back(id);
        return allow;
    });
    // Without this release the next key down would count as a repeat and answer true without
    // showing the veto.
    table.HandleKey(65, false);
    EXPECT_FALSE(table.HandleKey(65, true));
    allow = true;
    table.HandleKey(65, false);
    table.SetKeyFlag(1, 0);
    EXPECT_FALSE(table.HandleKey(65, true));  // inactive
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
}

// Key 76 was never pressed, so the single "release" belongs to key 71. Its held state survives the
// call, so the keyboard's next repeat does not become a second press.
TEST(HotKeyTable, ReleaseHeldKeysCallsReleasesAndKeepsTheStates)
{
    CHotKeyTable table;
    Recorder r;
    const auto press = r.Slot("press");
    const auto release = r.Slot("release");
    table.AddKey(4, 71, &press, &release);
    table.AddKey(5, 76, &press, &release);
    table.HandleKey(71, true);
    table.ReleaseHeldKeys();
    EXPECT_TRUE(table.HandleKey(71, true));  // still held: a repeat
    EXPECT_EQ(r.calls, (std::vector<std::string>{"press", "release"}));
}

// HandleKey must not touch the table or its entries after a handler has cleared or deleted them,
// yet it still has to return the handler's answer. The second half does the same through the
// client's event filter.
TEST(HotKeyTable, HandlersMayRebindClearOrDeleteTheTable)
{
    auto* table = new CHotKeyTable;
    const CHotKeyTable::KeySlot clearing = [&] {
        table->Clear();
        return true;
    };
    table->AddKey(1, 65, &clearing, nullptr);
    EXPECT_TRUE(table->HandleKey(65, true));
    const CHotKeyTable::KeySlot deleting = [&] {
        delete table;
        return true;
    };
    table->AddKey(2, 66, &deleting, nullptr);
    table->AddAnyKeyHandler([&](int) { return true; });
    // A weak pointer does not keep the token alive, so its expiry shows the deletion without
    // reading the freed table.
    const std::weak_ptr<void> tableAlive = table->AliveToken();
    EXPECT_TRUE(table->HandleKey(66, true));
    EXPECT_TRUE(tableAlive.expired());

    CVelHarness h;
    auto* installed = new CHotKeyTable;
    installed->Install(&h.client);
    const CHotKeyTable::KeySlot last = [&] {
        delete installed;
        return true;
    };
    installed->AddKey(0, 32, &last, nullptr);
    const std::weak_ptr<void> installedAlive = installed->AliveToken();
    h.Message(WM_KEYDOWN, 32, 1);
    h.Frame();
    EXPECT_TRUE(installedAlive.expired());
    h.Message(WM_KEYUP, 32, 1);
    h.Frame();  // the deleted table left the client's filters
}

TEST(HotKeyTable, KeyNamesAreTheSpecialKeysTextsOrTheUpperCasedCharacter)
{
    NTestSupport::CDemoTexts texts;
    ASSERT_TRUE(texts.Loaded());
    CHotKeyTable table;
    // Binds the default keys without watching a client, as KeyName needs only the entries.
    for (int id = 0; id < CHotKeyTable::kDefaultCount; ++id)
        table.AddKey(id, CHotKeyTable::kDefaultKeys[id], nullptr, nullptr);
    table.SetKeyValue(1, 0xBA);  // the US layout's ";" key
    table.SetKeyValue(2, 0);
    struct Case {
        const char* label;
        int id;
        std::u16string name;
    } cases[] = {
        {"space", 0, u"Space"},
        {"a character key, upper-cased", 3, u"W"},
        {"a punctuation key", 1, u";"},
        {"backspace", 13, u"Backspace"},
        {"page down", 21, u"Page Down"},
        {"the numeric pad's plus gives its character", 18, u"+"},
        {"F5", 26, u"F5"},
        {"no key bound", 2, u""},
        {"an id without entry names key 0", 40, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.KeyName(c.id), c.name) << c.label;
}

// Watch changes only the object whose events are filtered, so id 0 keeps both its new key and its
// press handler.
TEST(HotKeyTable, WatchingAnotherClientKeepsTheBindingsAndLeavesTheFirst)
{
    CVelHarness h;
    CHotKeyTable table;
    NVelLib::CObject other("other", nullptr);
    table.InstallDefaults(&other);
    table.SetKeyValue(0, 'Q');
    Recorder r;
    const auto press = r.Slot("press");
    table.SetKeyHandlers(0, &press, nullptr);
    // Not yet watching the harness' client: its keys pass by.
    h.Message(WM_KEYDOWN, 'Q', 1);
    h.Message(WM_KEYUP, 'Q', 1);
    EXPECT_TRUE(r.calls.empty());
    table.Watch(&h.client);
    h.Message(WM_KEYDOWN, 32, 1);  // the old key does nothing now
    h.Message(WM_KEYUP, 32, 1);
    h.Message(WM_KEYDOWN, 'Q', 1);  // the rebound key acts
    h.Message(WM_KEYUP, 'Q', 1);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"press"}));
    EXPECT_EQ(table.KeyValue(0), 'Q');
    // Watching null detaches the table, and the count stays at one although Q goes down again.
    table.Watch(nullptr);
    h.Message(WM_KEYDOWN, 'Q', 1);
    EXPECT_EQ(r.calls.size(), 1u);
}
