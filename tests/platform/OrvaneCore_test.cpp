/*
 * Checks the order in which a module registry runs init and exit functions, and the lookup of
 * objects by name and type in a plugin manager. The registry tests register small template
 * functions that append to a shared trace, so the calls can be compared as a list. Initialization
 * has to come before finalization, which walks the order it produced backwards.
 */
#include "OrvaneCore.h"
#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Init and Exit are plain functions without a context argument, so they reach the running test's
// trace through this pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* g_trace = nullptr;

// The letter is a template argument, so each module gets a function of its own.
template <char N>
void Init(std::ostream& s)
{
    g_trace->push_back(std::string("init ") + N);
    s << "C" << N << " init...\n";
}
template <char N>
void Exit()
{
    g_trace->push_back(std::string("exit ") + N);
}

struct ModuleRegistryTest : ::testing::Test {
    std::vector<std::string> trace;
    NOrvane::CModuleRegistry registry;
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
};

TEST_F(ModuleRegistryTest, InitsRunAfterTheirDependenciesWithTiesInRegistrationOrder)
{
    registry.Register(Init<'M'>, Exit<'M'>, "MainGame: VantorraManager, Application");
    registry.Register(Init<'U'>, Exit<'U'>, "UserFiles:Application");
    registry.Register(Init<'V'>, Exit<'V'>, "VantorraManager");
    registry.Register(Init<'A'>, Exit<'A'>, "Application");
    registry.Register(Init<'L'>, Exit<'L'>, "VelLib :VantorraManager ,  Application");

    std::ostringstream report;
    registry.ExecuteInitialization(report);

    // The earliest registered module that is ready goes next. M and U wait for A, so V and A come
    // first; then M, U and L are all ready and follow as registered. A single pass down the list
    // would have put L before M.
    EXPECT_EQ(trace, (std::vector<std::string>{"init V", "init A", "init M", "init U", "init L"}));
    EXPECT_EQ(report.str(), "CV init...\nCA init...\nCM init...\nCU init...\nCL init...\n");
}

TEST_F(ModuleRegistryTest, ADependencyNobodyRegistersDoesNotBlock)
{
    registry.Register(Init<'N'>, Exit<'N'>, "NPCHandler: Mission, WebInterface");
    registry.Register(Init<'A'>, Exit<'A'>, "Application");
    std::ostringstream report;
    registry.ExecuteInitialization(report);
    EXPECT_EQ(trace, (std::vector<std::string>{"init N", "init A"}));
}

TEST_F(ModuleRegistryTest, FinalizationRunsExitsInReverseInitOrder)
{
    registry.Register(Init<'M'>, Exit<'M'>, "MainGame: Application");
    registry.Register(Init<'A'>, Exit<'A'>, "Application");
    registry.Register(Init<'S'>, Exit<'S'>, "StartMenu");
    std::ostringstream report;
    registry.ExecuteInitialization(report);
    // Drops the init entries (A, M, S) so that only the exits are compared.
    trace.clear();
    registry.ExecuteFinalization(report);
    EXPECT_EQ(trace, (std::vector<std::string>{"exit S", "exit M", "exit A"}));
}

TEST_F(ModuleRegistryTest, ACycleIsAnErrorNamingItsModules)
{
    registry.Register(Init<'A'>, Exit<'A'>, "A: B");
    registry.Register(Init<'B'>, Exit<'B'>, "B: A");
    registry.Register(Init<'C'>, Exit<'C'>, "C");
    std::ostringstream report;
    try {
        registry.ExecuteInitialization(report);
        FAIL() << "cycle not reported";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "ExecuteInitialization - dependency cycle among the modules: A, B");
    }
    // C is outside the cycle and still ran before the exception was thrown.
    EXPECT_EQ(trace, (std::vector<std::string>{"init C"}));
}

struct IApplication {
    virtual ~IApplication() = default;
};
struct IVantorraServer {
    virtual ~IVantorraServer() = default;
};
struct CApp : IApplication {};

TEST(PluginManager, QueryAnswersTheObjectOnlyForItsRegisteredType)
{
    NOrvane::CPluginManager plugins;
    CApp app;
    plugins.Register<IApplication>("Tidemark2", &app);
    EXPECT_EQ(plugins.Query<IApplication>("Tidemark2"), &app);
    EXPECT_EQ(plugins.Query<IVantorraServer>("Tidemark2"), nullptr);
    // Names are compared with their case.
    EXPECT_EQ(plugins.Query<IApplication>("tidemark2"), nullptr);
    plugins.Unregister("Tidemark2");
    EXPECT_EQ(plugins.Query<IApplication>("Tidemark2"), nullptr);
}

}  // namespace
