/*
 * Checks that a context object keeps the client that was current when it was constructed, and that
 * the manager accepts only registered clients as current. The fixture gives each test a manager of
 * its own through g_pContextMgr, so the clients are registered there and not with the manager that
 * was set before. Handles to one client share a cell, which lets the destruction of the manager
 * clear all of them at once.
 */
#include "Src/CContextManager.h"
#include "Src/CContextObject.h"
#include "Src/CVantorraClient.h"

#include <gtest/gtest.h>

using namespace NVelLib;

namespace {

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = g_pContextMgr;
        g_pContextMgr = new CContextManager;
    }
    void TearDown() override
    {
        // The test's own manager goes first, while the global still points to it, and then the
        // saved one returns.
        delete g_pContextMgr;
        g_pContextMgr = m_saved;
    }
    CContextManager* m_saved = nullptr;
};

}  // namespace

TEST_F(ContextTest, ObjectsKeepTheContextOfTheirConstruction)
{
    CVantorraClient a;
    CVantorraClient b;
    g_pContextMgr->RegisterClient(&a);
    g_pContextMgr->RegisterClient(&b);

    ASSERT_TRUE(g_pContextMgr->SetCurrentContext(&a));
    CContextObject ofA;
    ASSERT_TRUE(g_pContextMgr->SetCurrentContext(&b));
    CContextObject ofB;
    EXPECT_EQ(ofA.Context().Get(), &a);
    EXPECT_EQ(ofB.Context().Get(), &b);

    ASSERT_TRUE(g_pContextMgr->SetCurrentContext(nullptr));
    CContextObject ofNone;
    EXPECT_EQ(ofNone.Context().Get(), nullptr);

    // Unknown client: false, the current context stays.
    ASSERT_TRUE(g_pContextMgr->SetCurrentContext(&b));
    CVantorraClient stranger;
    EXPECT_FALSE(g_pContextMgr->SetCurrentContext(&stranger));
    EXPECT_EQ(g_pContextMgr->CurrentContext().Get(), &b);

    // Unregistering the current client leaves it current until the next switch.
    g_pContextMgr->UnregisterClient(&b);
    EXPECT_EQ(g_pContextMgr->CurrentContext().Get(), &b);
    EXPECT_FALSE(g_pContextMgr->SetCurrentContext(&b));
    // The clients are locals and die before TearDown deletes the manager, so none may stay current
    // or registered.
    g_pContextMgr->SetCurrentContext(nullptr);
    g_pContextMgr->UnregisterClient(&a);
}

TEST_F(ContextTest, ManagerDestructionClearsEveryCopy)
{
    CVantorraClient a;
    g_pContextMgr->RegisterClient(&a);
    g_pContextMgr->SetCurrentContext(&a);
    CContextObject first;
    CContextObject second;
    EXPECT_TRUE(first.Context().SameCell(second.Context()));
    delete g_pContextMgr;
    g_pContextMgr = nullptr;
    EXPECT_EQ(first.Context().Get(), nullptr);
    EXPECT_EQ(second.Context().Get(), nullptr);
    EXPECT_EQ(a.Context().Get(), nullptr);
    // TearDown deletes whatever the global holds, so it gets a new manager in place of the one
    // deleted above.
    g_pContextMgr = new CContextManager;
}
