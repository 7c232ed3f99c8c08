// Objects that delete themselves, their parents, siblings and filters from inside a callback.
// Each case runs under AddressSanitizer: a read of freed memory fails the test program.
#include "Src/CContextManager.h"
#include "Src/CObject.h"
#include "Src/CVantorraClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace NVelLib;

namespace {

// An object whose callbacks run what a case asks and log what they saw.
class CActor : public CObject {
public:
    CActor(const std::string& name, CObject* parent, std::vector<std::string>& log) : CObject(name, parent), m_log(log)
    {
    }
    // This body runs before the CObject destructor, so an object's own "deleted" line comes before
    // those of the children it still owns, as in "deleted root", "deleted a".
    ~CActor() override
    {
        m_log.push_back("deleted " + GetName());
        if (onDelete)
            onDelete();
    }
    bool EventFilter(CObject* target, CEvent*) override
    {
        m_log.push_back(GetName() + " filters " + target->GetName());
        return onFilter ? onFilter() : false;
    }
    void OnTimer(CTimerEvent*) override
    {
        m_log.push_back(GetName() + " timer");
        if (onTimer)
            onTimer();
    }
    void OnChildEvent(CChildEvent* e) override
    {
        m_log.push_back(GetName() + " child " + std::to_string(e->Type()));
        if (onChild)
            onChild();
    }
    bool Deliver(CEvent* e) { return EventHandler(e); }

    std::function<bool()> onFilter;
    std::function<void()> onTimer;
    std::function<void()> onChild;
    std::function<void()> onDelete;

private:
    // Held by reference: the vector must outlive the actor, whose destructor still writes to it.
    std::vector<std::string>& m_log;
};

// The log is declared before the actors because creating a, b and c already writes root's child
// events into it.
struct SWorld {
    std::vector<std::string> log;
    // root owns a, b and c; f and g are free objects used as filters of a.
    CActor* root = new CActor("root", nullptr, log);
    CActor* a = new CActor("a", root, log);
    CActor* b = new CActor("b", root, log);
    CActor* c = new CActor("c", root, log);
    CActor* f = new CActor("f", nullptr, log);
    CActor* g = new CActor("g", nullptr, log);
    // Drops the child-added lines of the set-up, so a case's expected list starts with its own
    // actions.
    SWorld() { log.clear(); }
    // Deletes what is still alive (each pointer is nulled by its case when it deletes it).
    ~SWorld()
    {
        delete f;
        delete g;
        delete root;
    }
};

struct SCase {
    const char* name;
    std::function<void(SWorld&)> run;
    std::vector<std::string> expected;
};

// The case's name in the test's output, not its bytes.
void PrintTo(const SCase& c, std::ostream* os)
{
    *os << c.name;
}

CTimerEvent Timer()
{
    return CTimerEvent(CEvent::EV_TIMER, nullptr, 0);
}

const std::vector<SCase>& Cases()
{
    static const std::vector<SCase> cases = {
        {"FilterDeletedWhileInstalled",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.a->InstallEventFilter(w.g);
             // f is still in a's chain here. Its destructor has to take it out, or the delivery
             // below would ask a freed filter.
             delete w.f;
             w.f = nullptr;
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"deleted f", "g filters a", "a timer"}},
        {"TargetDeletedBeforeItsFilter",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.root->RemoveChild(w.a);
             delete w.a;
             // The filter no longer names the chain of the deleted object.
             w.b->InstallEventFilter(w.f);
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.b->Deliver(&e));
         },
         {"root child 30", "deleted a", "f filters b", "b timer"}},
        {"FilterDeletesItselfWhileAsked",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.a->InstallEventFilter(w.g);
             // The closure dies with its object: nothing of it is read after the delete.
             w.f->onFilter = [&w] {
                 // The pointer is cleared before the delete, so ~SWorld cannot delete f again, and
                 // self lives on the stack rather than in the dying closure.
                 CActor* self = std::exchange(w.f, nullptr);
                 delete self;
                 return false;
             };
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"f filters a", "deleted f", "g filters a", "a timer", "g filters a", "a timer"}},
        {"FilterDeletesTheNextFilter",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.a->InstallEventFilter(w.g);
             // The walk stands at f while the entry after it disappears. It must not hold on to g,
             // and goes straight on to a's handler.
             w.f->onFilter = [&w] {
                 delete w.g;
                 w.g = nullptr;
                 return false;
             };
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"f filters a", "deleted g", "a timer"}},
        {"FilterDeletesTheTargetsParent",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.a->InstallEventFilter(w.g);
             // Deleting root deletes the target in the middle of its own delivery. The walk then
             // has to stop: g is not asked, OnTimer is not called and the result is false.
             w.f->onFilter = [&w] {
                 delete w.root;
                 w.root = nullptr;
                 return false;
             };
             CTimerEvent e = Timer();
             EXPECT_FALSE(w.a->Deliver(&e));
         },
         {"f filters a", "deleted root", "deleted a", "deleted b", "deleted c"}},
        {"NestedWalkOverTheSameChain",
         [](SWorld& w) {
             w.a->InstallEventFilter(w.f);
             w.a->InstallEventFilter(w.g);
             int depth = 0;
             // The counter is the closure's own copy, and only the first call removes f and
             // delivers again. The inner delivery asks g and reaches the handler, then the outer
             // one goes on past f and does the same, hence the two pairs of g and timer lines.
             w.f->onFilter = [&w, depth]() mutable {
                 if (depth++ == 0) {
                     w.a->RemoveEventFilter(w.f);
                     CTimerEvent inner = Timer();
                     w.a->Deliver(&inner);
                 }
                 return false;
             };
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"f filters a", "g filters a", "a timer", "g filters a", "a timer"}},
        {"HandlerDeletesItself",
         [](SWorld& w) {
             // The event counts as handled although a is gone afterwards. root is still alive and
             // gets event 30 once a's destructor body has run.
             w.a->onTimer = [&w] {
                 CActor* self = std::exchange(w.a, nullptr);
                 delete self;
             };
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"a timer", "deleted a", "root child 30"}},
        {"HandlerDeletesItsParent",
         [](SWorld& w) {
             w.a->onTimer = [&w] {
                 // No event 30 follows here: a dying parent takes its children down without
                 // child-removed events.
                 CActor* parent = std::exchange(w.root, nullptr);
                 delete parent;
             };
             CTimerEvent e = Timer();
             EXPECT_TRUE(w.a->Deliver(&e));
         },
         {"a timer", "deleted root", "deleted a", "deleted b", "deleted c"}},
        {"ParentDeletesItselfWhenAChildLeaves",
         [](SWorld& w) {
             // By the time root hears of the removal, a is already off its list. That is why
             // root's death takes only b and c, and a can still be asked for its parent.
             w.root->onChild = [&w] {
                 CActor* self = std::exchange(w.root, nullptr);
                 delete self;
             };
             CActor* a = w.a;
             w.root->RemoveChild(a);
             EXPECT_EQ(a->GetParent(), nullptr);
             delete a;
         },
         {"root child 30", "deleted root", "deleted b", "deleted c", "deleted a"}},
        {"ParentDeletesTheNextChildWhenOneLeaves",
         [](SWorld& w) {
             // Deleting b raises another child-removed event and so calls this closure again. done
             // is set before the delete, which keeps the inner call from deleting b twice; c is
             // the one child left.
             w.root->onChild = [&w, done = false]() mutable {
                 if (!std::exchange(done, true))
                     delete w.b;
             };
             delete w.a;
             EXPECT_EQ(w.root->Children().size(), 1u);
         },
         {"deleted a", "root child 30", "deleted b", "root child 30"}},
        {"ChildDeletesASiblingDuringTeardown",
         [](SWorld& w) {
             // a dies first of root's children and takes c out of the list that root is working
             // through, so root must go on with b and not meet c again.
             w.a->onDelete = [&w] { delete w.c; };
             delete w.root;
             w.root = nullptr;
         },
         {"deleted root", "deleted a", "deleted c", "deleted b"}},
        {"ChildDeletesAllItsSiblings",
         [](SWorld& w) {
             w.a->onDelete = [&w] {
                 delete w.b;
                 delete w.c;
             };
             delete w.root;
             w.root = nullptr;
         },
         {"deleted root", "deleted a", "deleted b", "deleted c"}},
        {"NewParentsHandlerDeletesTheChild",
         [](SWorld& w) {
             // The child has already left root (30) and reached f (29) when the handler deletes
             // it, which brings f its own 30. Neither parent may keep a: f ends empty and root has
             // b and c.
             w.f->onChild = [&w, done = false]() mutable {
                 if (!std::exchange(done, true))
                     delete w.a;
             };
             w.f->AddChild(w.a);
             EXPECT_TRUE(w.f->Children().empty());
             EXPECT_EQ(w.root->Children().size(), 2u);
         },
         {"root child 30", "f child 29", "deleted a", "f child 30"}},
        {"OldParentsHandlerDeletesTheNewParent",
         [](SWorld& w) {
             // The removal from root comes before f takes the child, so f dies inside its own
             // AddChild. The call has to notice this and return false without touching f, leaving
             // a with no parent for the case to delete.
             w.root->onChild = [&w, done = false]() mutable {
                 if (!std::exchange(done, true))
                     delete std::exchange(w.f, nullptr);
             };
             CActor* a = w.a;
             CActor* f = w.f;
             EXPECT_FALSE(f->AddChild(a));
             EXPECT_EQ(a->GetParent(), nullptr);
             delete a;
         },
         {"root child 30", "deleted f", "deleted a"}},
    };
    return cases;
}

class CObjectDispatch : public testing::TestWithParam<SCase> {};

}  // namespace

TEST_P(CObjectDispatch, SurvivesDeletionFromACallback)
{
    SWorld world;
    GetParam().run(world);
    // Compared before world is destroyed, since its destructor adds further lines to the log.
    EXPECT_EQ(world.log, GetParam().expected);
}

// The returned name becomes part of the test's name, so GoogleTest needs it to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CObjectDispatch, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

// A filter of the client deletes the object the event was posted to.
TEST(CVantorraClientDispatch, ClientFilterDeletingTheTarget)
{
    CContextManager manager;
    CContextManager* saved = g_pContextMgr;
    g_pContextMgr = &manager;
    {
        CVantorraClient client;
        ASSERT_TRUE(manager.RegisterClient(&client));
        ASSERT_TRUE(manager.SetCurrentContext(&client));
        // Declared before windowManager so that it is destroyed after it: that actor still logs
        // its own deletion.
        std::vector<std::string> log;
        auto* target = new CActor("t", nullptr, log);
        CActor windowManager("wm", nullptr, log);
        client.InstallEventFilter(&windowManager);
        windowManager.onFilter = [&] {
            delete target;
            return false;
        };
        CTimerEvent e = Timer();
        // The client's filters are asked ahead of the target. After the deletion PostEvent must
        // not deliver, which shows as false and no "t timer" line.
        EXPECT_FALSE(client.PostEvent(target, &e));
        EXPECT_EQ(log, (std::vector<std::string>{"wm filters t", "deleted t"}));
        manager.SetCurrentContext(nullptr);
        manager.UnregisterClient(&client);
    }
    g_pContextMgr = saved;
}
