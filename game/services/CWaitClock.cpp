/*
 * Times one wait at a time in a single record that all the functions share; a null name in it
 * means that the clock is stopped. The steady clock keeps changes of the system time out of the
 * result.
 */
#include "services/CWaitClock.h"

#include "OrvaneLogging.h"

#include <chrono>
#include <string>

namespace {

struct SWait {
    const char* what = nullptr;
    std::chrono::steady_clock::time_point since;
};

SWait& Wait()
{
    static SWait wait;
    return wait;
}

long long Elapsed()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Wait().since)
        .count();
}

}  // namespace

namespace NWaitClock {

void Start(const char* what)
{
    // Only the pointer is kept, so the text must outlive the wait.
    Wait() = {what, std::chrono::steady_clock::now()};
}

void Mark(const char* step)
{
    const SWait& wait = Wait();
    if (wait.what != nullptr)
        NOrvane::Log().Write(
            4,
            (std::string("Wait: ") + step + " " + std::to_string(Elapsed()) + " ms after " + wait.what + "\n").c_str());
}

void FirstFrame()
{
    SWait& wait = Wait();
    if (wait.what == nullptr)
        return;
    NOrvane::Log().Write(
        4, ("MainGame: first frame " + std::to_string(Elapsed()) + " ms after " + wait.what + "\n").c_str());
    // Later frames now return at the check above, so one wait logs one first frame.
    wait.what = nullptr;
}

void Cancel()
{
    Wait().what = nullptr;
}

bool IsWaiting()
{
    return Wait().what != nullptr;
}

}  // namespace NWaitClock
