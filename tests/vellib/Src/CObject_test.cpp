#include "Src/CContextManager.h"
#include "Src/CObject.h"
#include "Src/CVantorraClient.h"
#include "Src/HashName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;

namespace {

// Records the child events it receives.
class CProbe : public CObject {
public:
    CProbe(const std::string& name, CObject* parent, std::vector<std::string>* log = nullptr)
        : CObject(name, parent), m_log(log)
    {
    }
    ~CProbe() override
    {
        if (m_log)
            m_log->push_back("deleted " + GetName());
    }
    void OnChildEvent(CChildEvent* e) override
    {
        if (m_log)
            m_log->push_back(std::to_string(e->Type()) + " " + e->Child()->GetName() + " to " + GetName());
    }
    void Rename(const char* name) { Name(name); }
    bool Deliver(CEvent* e) { return EventHandler(e); }

private:
    std::vector<std::string>* m_log;
};

class CFilter : public CObject {
public:
    std::function<bool(CObject*, CEvent*)> answer;
    int asked = 0;
    bool EventFilter(CObject* target, CEvent* event) override
    {
        ++asked;
        return answer ? answer(target, event) : false;
    }
};

}  // namespace

TEST(CObject, FullNamesFollowTheParentsAndRenames)
{
    CProbe root("root", nullptr);
    auto* b = new CProbe("b", &root);
    EXPECT_STREQ(root.FullName(), "/root");
    EXPECT_STREQ(b->FullName(), "/root/b");
    EXPECT_EQ(b->FullNameHash(), HashName("/root/b"));
    EXPECT_EQ(b->GetNameHash(), HashName("b"));

    b->Rename(nullptr);
    EXPECT_EQ(b->GetNameHash(), 0u);
    EXPECT_STREQ(b->FullName(), "/root/");

    // Renaming marks only the renamed object: the child keeps its cached full name.
    b->Rename("b");
    EXPECT_STREQ(b->FullName(), "/root/b");
    root.Rename("top");
    EXPECT_STREQ(b->FullName(), "/root/b");
    EXPECT_STREQ(root.FullName(), "/top");

    CProbe unnamed("", nullptr);
    EXPECT_STREQ(unnamed.FullName(), "/");
}

TEST(CObject, ParentDeletesChildrenWithoutChildRemovedEvents)
{
    std::vector<std::string> log;
    auto* root = new CProbe("root", nullptr, &log);
    new CProbe("a", root, &log);
    auto* b = new CProbe("b", root, &log);
    new CProbe("c", root, &log);
    EXPECT_EQ(log, (std::vector<std::string>{"29 a to root", "29 b to root", "29 c to root"}));

    log.clear();
    delete b;
    EXPECT_EQ(log, (std::vector<std::string>{"deleted b", "30 b to root"}));
    EXPECT_EQ(root->Children().size(), 2u);

    log.clear();
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"deleted root", "deleted a", "deleted c"}));
}

TEST(CObject, AddChildToSecondParentMovesOwnership)
{
    std::vector<std::string> log;
    CProbe first("first", nullptr, &log);
    CProbe second("second", nullptr, &log);
    auto* child = new CProbe("child", &first, &log);

    EXPECT_TRUE(second.AddChild(child));
    EXPECT_EQ(child->GetParent(), &second);
    EXPECT_TRUE(first.Children().empty());
    EXPECT_EQ(second.Children().size(), 1u);
    EXPECT_STREQ(child->FullName(), "/second/child");

    // A second entry, the object itself or an ancestor is refused.
    EXPECT_FALSE(second.AddChild(child));
    EXPECT_FALSE(second.AddChild(&second));
    EXPECT_FALSE(child->AddChild(&second));
    EXPECT_EQ(second.Children().size(), 1u);

    // A removed child is no longer owned: deleting it later does not touch the old parent.
    second.RemoveChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    delete child;
    EXPECT_TRUE(second.Children().empty());
}

TEST(CObject, FiltersTakeEventsAndRemoveThemselves)
{
    CProbe target("t", nullptr);
    CFilter taker;
    CFilter later;
    taker.answer = [](CObject*, CEvent* e) { return e->Type() == CEvent::EV_USER; };
    target.InstallEventFilter(&taker);
    target.InstallEventFilter(&later);

    CEvent user(CEvent::EV_USER);
    EXPECT_TRUE(target.Deliver(&user));
    EXPECT_EQ(taker.asked, 1);
    EXPECT_EQ(later.asked, 0);

    // CObject's own handler takes timer and child events only.
    CTimerEvent timer(CEvent::EV_TIMER, nullptr, 7);
    EXPECT_TRUE(target.Deliver(&timer));
    CEvent other(CEvent::EV_DRAW);
    EXPECT_FALSE(target.Deliver(&other));
    EXPECT_EQ(later.asked, 2);

    // A filter that removes itself while it is asked is skipped from then on.
    taker.answer = [&](CObject*, CEvent*) {
        target.RemoveEventFilter(&taker);
        return false;
    };
    EXPECT_FALSE(target.Deliver(&other));
    EXPECT_FALSE(target.Deliver(&other));
    EXPECT_EQ(taker.asked, 4);
    EXPECT_EQ(later.asked, 4);
}

TEST(CObject, FilterThatDeletesItsObjectEndsTheWalk)
{
    auto* target = new CProbe("t", nullptr);
    CFilter killer;
    CFilter after;
    killer.answer = [&](CObject*, CEvent*) {
        delete target;
        return false;
    };
    target->InstallEventFilter(&killer);
    target->InstallEventFilter(&after);
    // A timer event would reach OnTimer of the deleted object if the handler went on.
    CTimerEvent e(CEvent::EV_TIMER, nullptr, 0);
    EXPECT_FALSE(target->Deliver(&e));
    EXPECT_EQ(after.asked, 0);
}

TEST(CObject, TheAliveTokenExpiresWithTheObjectAndADyingObjectHandsOutAnExpiredOne)
{
    auto* parent = new CProbe("p", nullptr);
    auto* child = new CProbe("c", parent);
    const std::weak_ptr<void> parentToken = parent->AliveToken();
    const std::weak_ptr<void> childToken = child->AliveToken();
    // Asked while the parent dies (its children go in its destructor), the parent is dead.
    bool parentDeadForChild = false;
    child->signalDeleted.connect([&] { parentDeadForChild = parent->AliveToken().expired(); });
    EXPECT_FALSE(parentToken.expired());
    delete parent;
    EXPECT_TRUE(parentToken.expired());
    EXPECT_TRUE(childToken.expired());
    EXPECT_TRUE(parentDeadForChild);
}

TEST(CObject, GuardsSeeTheDeathOfTheirObjectAndOutliveItsRecord)
{
    // Guards made before and copied after the death, assigned over a live guard, and of a
    // dying object: each sees the object dead, and the record lives until the last of them
    // ends (AddressSanitizer reports a record used after its end or never freed).
    auto* parent = new CProbe("p", nullptr);
    auto* child = new CProbe("c", parent);
    const std::weak_ptr<void> token = child->AliveToken();
    auto first = std::make_unique<CObject::CLifeGuard>(child);
    CObject::CLifeGuard assigned(parent);
    EXPECT_TRUE(first->Alive());
    EXPECT_TRUE(assigned.Alive());
    assigned = *first;
    bool dyingGuardAlive = true;
    child->signalDeleted.connect([&] { dyingGuardAlive = CObject::CLifeGuard(parent).Alive(); });
    delete parent;
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(dyingGuardAlive);
    EXPECT_FALSE(first->Alive());
    const CObject::CLifeGuard copy(*first);
    first.reset();
    EXPECT_FALSE(copy.Alive());
    EXPECT_FALSE(assigned.Alive());
    EXPECT_FALSE(CObject::CLifeGuard().Alive());
}

TEST(CObject, DeletedSignalFiresOnDestruction)
{
    int fired = 0;
    {
        CProbe o("o", nullptr);
        o.signalDeleted.connect([&] { ++fired; });
    }
    EXPECT_EQ(fired, 1);
}

TEST(CVantorraClient, ClientFiltersSeeEventsPostedToItsObjects)
{
    CContextManager manager;
    CContextManager* saved = g_pContextMgr;
    g_pContextMgr = &manager;
    {
        CVantorraClient client;
        ASSERT_TRUE(manager.RegisterClient(&client));
        EXPECT_EQ(client.Context().Get(), &client);
        ASSERT_TRUE(manager.SetCurrentContext(&client));
        CFilter windowManager;
        client.InstallEventFilter(&windowManager);

        std::vector<std::string> log;
        CProbe parent("p", nullptr, &log);
        EXPECT_EQ(parent.Context().Get(), &client);
        new CProbe("c", &parent, &log);
        EXPECT_EQ(windowManager.asked, 1);  // the child-added event passed the client's filters
        EXPECT_EQ(log.size(), 1u);

        windowManager.answer = [](CObject*, CEvent*) { return true; };
        CEvent user(CEvent::EV_USER);
        EXPECT_TRUE(client.PostEvent(&parent, &user));
        EXPECT_TRUE(client.PostEvent(nullptr, &user));
        manager.SetCurrentContext(nullptr);
        manager.UnregisterClient(&client);
    }
    g_pContextMgr = saved;
}
