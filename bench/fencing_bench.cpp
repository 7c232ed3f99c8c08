// The duel's frame without its drawing: the rules advance by a frame's time (25 ms, the view's
// 40 frames a second) and both fencers' bone players compute every bone's matrix from the demo
// data's animations, loaded as the fencing view loads them; and the loading of those animations
// when a duel starts.
#include "Fencing/CAnimationClip.h"
#include "Fencing/CCharacterAnimator.h"
#include "Fencing/CFencingRules.h"
#include "Frontend2D/CRuntimeRand.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// The demo data set, served as the game serves it.
void MountDemoData(benchmark::State& state)
{
    // Static, because the global manager pointer set below keeps pointing at it after this
    // function returns. The benchmark library may enter a benchmark function several times while
    // it settles the iteration count, and the archive is still added once.
    static NVelLib::CArchiveManager archives;
    static const bool mounted = archives.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &archives;
    if (!mounted)
        state.SkipWithError("no demo data");
}

// Fills the library with the "BASIC" clip plus one clip per animation number, which is why
// DuelFrame expects ANIMATIONS + 1 entries.
void LoadAll(CAnimationLibrary& library)
{
    library.Add("BASIC", "Fechtkampf/Animations/all.cla");
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        library.Add(CFencingRules::AnimationName(i), CFencingRules::AnimationFile(i));
}

struct CBone : IAnimatedBone {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    void GetMatrix(float* out) const override { std::memcpy(out, m, sizeof m); }
    void SetMatrix(const float* in) override { std::memcpy(m, in, sizeof m); }
};
struct CModel : IAnimatedModel {
    std::map<std::string, CBone> bones;
    // Creates the bone as an identity matrix on the first request, so the result is never null. A
    // std::map keeps its elements in place as it grows, so pointers handed out earlier stay valid.
    IAnimatedBone* FindBone(const std::string& name) override { return &bones[name]; }
};
// Time moves only when the benchmark loop adds to ms, so the poses don't depend on how fast the
// machine runs.
struct CClock : IAnimationClock {
    std::uint32_t ms = 0;
    std::uint32_t TimeMs() const override { return ms; }
    bool IsPaused() const override { return false; }
};

// Passes the rules' animation requests to the bone players. The animators pointer must be set
// before the rules run, as PlayAnimation indexes it unchecked.
struct CHost : IFencingHost {
    CharacterAnimator* animators = nullptr;
    void PlayAnimation(int fencer, const std::string& name, float scale) override
    {
        animators[fencer].Stop();
        animators[fencer].Play(name, scale);
    }
    void PlaySound(int) override {}
    void StartEffect(int, int, int, float) override {}
    void SetTrail(bool) override {}
    void SendResult(bool) override {}
};

void DuelFrame(benchmark::State& state)
{
    MountDemoData(state);
    CAnimationLibrary library;
    LoadAll(library);
    // Checked up front because the Find results below are dereferenced without a null test.
    if (library.Find("BASIC") == nullptr || library.Count() != CFencingRules::ANIMATIONS + 1) {
        state.SkipWithError("the duel's animations are missing");
        return;
    }
    CModel models[2];
    CClock clock;
    CharacterAnimator animators[2];
    for (int i = 0; i < 2; ++i) {
        animators[i].Bind(&models[i], &library);
        animators[i].SetClock(&clock);
        for (const CAnimationTrack& t : library.Find("BASIC")->Tracks())
            animators[i].AddBone(t.name);
    }
    CHost host;
    host.animators = animators;
    CFencingRules rules(host);
    CRuntimeRand random;
    rules.random = [&random] { return random.Next(); };
    std::array<float, CFencingRules::ANIMATIONS> lengths{};
    for (int i = 0; i < CFencingRules::ANIMATIONS; ++i)
        lengths[std::size_t(i)] = library.Find(CFencingRules::AnimationName(i))->Length();
    rules.Start(nullptr, 0, false, lengths);
    rules.Release();
    for (auto _ : state) {
        // The same step in both units: 40 iterations are 1000 ms for the animations and 1.0 s for
        // the rules. Change both together.
        clock.ms += 25;
        rules.Update(0.025f);
        // While fencer 0 is idle, about one frame in 30 clicks at a random point, roughly every
        // 0.75 s of idle duel time.
        if (rules.Fencer(0).state == CFencingRules::S_IDLE && random.Next() % 30 == 0)
            rules.OnMouse(random.Next() % 1024, random.Next() % 768, 0);
        // A finished duel starts again at once, so long runs keep timing a live one.
        if (rules.ResultSent())
            rules.Start(nullptr, 0, false, lengths), rules.Release();
        for (CharacterAnimator& a : animators)
            a.UpdateBones();
    }
    state.counters["bones"] = double(animators[0].BoneCount() + animators[1].BoneCount());
}
BENCHMARK(DuelFrame);

void LoadDuelAnimations(benchmark::State& state)
{
    MountDemoData(state);
    for (auto _ : state) {
        // A fresh library each time makes every iteration load all clips; its destruction is timed
        // too.
        CAnimationLibrary library;
        LoadAll(library);
        benchmark::DoNotOptimize(library.Count());
    }
}
BENCHMARK(LoadDuelAnimations)->Unit(benchmark::kMillisecond);

}  // namespace
