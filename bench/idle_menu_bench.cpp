// The idle start menu as a player leaves it: the game program itself (the build's Tidemark2)
// started on the demo data in a real window of a virtual X display (Xvfb), without the intro,
// and left alone on its start page. After the page is built and has settled, the program's own
// CPU time over ten seconds is its share of one core; the goal is under 15 %.
//
// Counters: core_percent (the share), goal_percent (15), rest_of_machine_cores (what everything
// else on the machine ran meanwhile: a busy machine makes the share say little). The label says
// whether the share is under the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr double kGoalPercent = 15.0;
constexpr auto kSettle = 6s;
constexpr auto kMeasured = 10s;

// A child process, ended (and waited for) when this goes.
class CChild {
public:
    CChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
           int keepFd = -1)
    {
        m_pid = fork();
        if (m_pid != 0)
            return;
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(127);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    ~CChild()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            std::this_thread::sleep_for(100ms);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    pid_t Pid() const { return m_pid; }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

// User and system time of a process, in clock ticks.
long long ProcessTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15)
            stime = std::stoll(field);
    }
    return utime + stime;
}

// Busy ticks of the whole machine (user, nice, system, irq, softirq over every core).
long long MachineTicks()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long v[8] = {};
    stat >> cpu >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
    return v[0] + v[1] + v[2] + v[5] + v[6];
}

bool FileHas(const std::filesystem::path& file, const std::string& text)
{
    std::ifstream in(file);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

std::string FindXvfb()
{
    for (const char* at : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(at, X_OK) == 0)
            return at;
    return {};
}

void BM_IdleStartMenuShareOfACore(benchmark::State& state)
{
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        state.SkipWithError("Xvfb is not installed (tools/setup.sh installs it)");
        return;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("tm2idle-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe for the display number");
            break;
        }
        double share = 0.0, others = 0.0;
        std::string fault;
        {
            // Xvfb picks a free display and writes its number to the descriptor.
            CChild server(
                {xvfb, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
                "", pipeFds[1]);
            close(pipeFds[1]);
            std::string display;
            char c = 0;
            while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
                display.push_back(c);
            close(pipeFds[0]);
            const std::string h = home.string();
            CChild game({TM2_GAME_EXE, "/novideo"},
                        {"DISPLAY=:" + display, "HOME=" + h, "XDG_DATA_HOME=" + h + "/data",
                         "XDG_CONFIG_HOME=" + h + "/config", "XDG_STATE_HOME=" + h + "/state",
                         "XDG_RUNTIME_DIR=" + h + "/run", "SDL_AUDIODRIVER=dummy"},
                        TM2_GAMEDATA_DIR);
            const std::filesystem::path log = home / "state" / "Tidemark2" / "Tidemark2.log";
            const auto deadline = std::chrono::steady_clock::now() + 120s;
            while (!FileHas(log, "Menu: page 1 built") && game.Running() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(100ms);
            if (display.empty() || !FileHas(log, "Menu: page 1 built")) {
                fault = "the start menu did not come up";
            } else {
                std::this_thread::sleep_for(kSettle);
                const long long before = ProcessTicks(game.Pid()), machineBefore = MachineTicks();
                std::this_thread::sleep_for(kMeasured);
                const long long after = ProcessTicks(game.Pid()), machineAfter = MachineTicks();
                if (before < 0 || after < 0 || !game.Running()) {
                    fault = "the game ended while it was measured";
                } else {
                    const double seconds = std::chrono::duration<double>(kMeasured).count();
                    share = static_cast<double>(after - before) / hz / seconds * 100.0;
                    others = static_cast<double>(std::max(0LL, (machineAfter - machineBefore) - (after - before))) /
                             hz / seconds;
                }
            }
        }
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(kMeasured).count());
        state.counters["core_percent"] = share;
        state.counters["goal_percent"] = kGoalPercent;
        state.counters["rest_of_machine_cores"] = others;
        char label[128];
        std::snprintf(label, sizeof label, "%.1f %% of one core, %s the goal of %.0f %%", share,
                      share < kGoalPercent ? "under" : "above", kGoalPercent);
        state.SetLabel(label);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_IdleStartMenuShareOfACore)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
