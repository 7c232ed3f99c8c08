// The fencers' animation files in both versions, the packed rotations, the sequencer cues, and the
// bone players stepped along a clock the test moves.
#include "Fencing/CAnimationClip.h"
#include "Fencing/CCharacterAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes animation files of both versions.
struct CClaWriter {
    std::vector<std::uint8_t> bytes;
    bool packed;

    CClaWriter(bool packedKeys, std::uint32_t tracks) : packed(packedKeys)
    {
        for (char c : std::string("ALCB"))
            bytes.push_back(std::uint8_t(c));
        for (char c : std::string(packed ? "00.3" : "00.2"))
            bytes.push_back(std::uint8_t(c));
        U32(tracks);
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    void F(float f)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Text(const std::string& s, std::size_t trackStart)
    {
        for (char c : s)
            bytes.push_back(std::uint8_t(c));
        bytes.push_back(0);
        if (!packed)
            while ((bytes.size() - trackStart) % 4 != 0)
                bytes.push_back(0);
    }
    // A track; keys hold time (00.2) or the time step byte (00.3, ignored for key 0), then the
    // position, then the rotation (four floats for 00.2, the packed value as keys[..] for 00.3).
    struct SKey {
        float time;
        std::uint8_t step;
        float pos[3];
        float rot[4];
        std::uint32_t packedRot;
        std::vector<float> extra;
    };
    void Track(const std::string& name, std::uint32_t flags, const std::vector<SKey>& keys,
               const std::vector<std::string>& channels = {})
    {
        const std::size_t start = bytes.size();
        Text(name, start);
        U32(flags);
        U32(std::uint32_t(keys.size()));
        if (flags & 4) {
            U32(std::uint32_t(channels.size()));
            for (std::size_t i = 0; i < channels.size(); ++i) {
                for (char c : channels[i])
                    bytes.push_back(std::uint8_t(c));
                bytes.push_back(0);
            }
            if (!packed)
                while ((bytes.size() - start) % 4 != 0)
                    bytes.push_back(0);
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const SKey& key = keys[k];
            if (!packed)
                F(key.time);
            else if (k > 0)
                bytes.push_back(key.step);
            if (flags & 1)
                for (float p : key.pos)
                    F(p);
            if (flags & 2) {
                if (packed)
                    U32(key.packedRot);
                else
                    for (float r : key.rot)
                        F(r);
            }
            if (flags & 4)
                for (float e : key.extra)
                    F(e);
        }
    }
};

CClaWriter::SKey Key(float t, float x, float y = 0, float z = 0)
{
    return CClaWriter::SKey{t, 0, {x, y, z}, {0, 0, 0, 1}, 0, {}};
}

// A bone with a matrix.
struct CBone : IAnimatedBone {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    void GetMatrix(float* out) const override { std::memcpy(out, m, sizeof m); }
    void SetMatrix(const float* in) override { std::memcpy(m, in, sizeof m); }
};

struct CModel : IAnimatedModel {
    std::map<std::string, CBone> bones;
    IAnimatedBone* FindBone(const std::string& name) override
    {
        const auto it = bones.find(name);
        return it == bones.end() ? nullptr : &it->second;
    }
};

struct CClock : IAnimationClock {
    std::uint32_t ms = 0;
    bool paused = false;
    std::uint32_t TimeMs() const override { return ms; }
    bool IsPaused() const override { return paused; }
};

struct CListener : IAnimationListener {
    std::vector<std::string> ended;
    void OnAnimationEvent(int code, const std::string& name) override
    {
        EXPECT_EQ(code, 0);
        ended.push_back(name);
    }
};

std::unique_ptr<CAnimationClip> Parse(const CClaWriter& w)
{
    auto clip = std::make_unique<CAnimationClip>();
    EXPECT_TRUE(clip->Parse(w.bytes.data(), w.bytes.size()));
    return clip;
}

}  // namespace

TEST(AnimationClip, PackedKeysStepInTwentyFifthsOfASecond)
{
    CClaWriter w(true, 1);
    auto k0 = Key(0, 1), k1 = Key(0, 2), k2 = Key(0, 3);
    k1.step = 25;
    k2.step = 25;
    w.Track("bone", 1, {k0, k1, k2});
    const auto clip = Parse(w);
    const CAnimationTrack* t = clip->FindTrack("bone");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->keyCount, 3u);
    EXPECT_FLOAT_EQ(t->Time(0), 0.0f);
    EXPECT_FLOAT_EQ(t->Time(1), 1.0f);
    EXPECT_FLOAT_EQ(t->Time(2), 2.0f);
    EXPECT_FLOAT_EQ(t->Key(2)[1], 3.0f);
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f);
    EXPECT_EQ(clip->FindTrack("Bone"), nullptr);  // names match exactly
}

TEST(AnimationClip, PackedRotations)
{
    const SQuaternion none = UnpackRotation(0);
    EXPECT_FLOAT_EQ(none.w, 1.0f);
    EXPECT_NEAR(none.x, 0.0f, 1e-6);
    EXPECT_NEAR(none.y, 0.0f, 1e-6);
    EXPECT_NEAR(none.z, 0.0f, 1e-6);
    const SQuaternion flipped = UnpackRotation(1);
    EXPECT_FLOAT_EQ(flipped.w, -1.0f);
    // Any packed value gives a unit quaternion; bits 1-3 turn the signs of x, y, z.
    for (std::uint32_t v : {0x12345670u, 0xffffff00u, 0x80000000u | (7u << 4)}) {
        const SQuaternion q = UnpackRotation(v);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5) << v;
        const SQuaternion n = UnpackRotation(v | 0xe);
        EXPECT_FLOAT_EQ(n.x, -q.x);
        EXPECT_FLOAT_EQ(n.y, -q.y);
        EXPECT_FLOAT_EQ(n.z, -q.z);
        EXPECT_FLOAT_EQ(n.w, q.w);
    }
}

TEST(AnimationClip, PlainTrackNamesArePaddedToFourBytes)
{
    for (const std::string name : {"abcd", "abcde", "abc"}) {
        CClaWriter w(false, 2);
        w.Track(name, 3, {Key(0, 1), Key(0.5f, 2)});
        w.Track("second", 1, {Key(0, 7)});
        const std::size_t padded = (name.size() / 4 + 1) * 4;
        EXPECT_EQ(w.bytes[12 + padded - 1], 0);
        const auto clip = Parse(w);
        ASSERT_EQ(clip->Tracks().size(), 2u) << name;
        EXPECT_EQ(clip->Tracks()[0].name, name);
        EXPECT_EQ(clip->Tracks()[0].stride, 8u);
        EXPECT_FLOAT_EQ(clip->Tracks()[1].Key(0)[1], 7.0f);
    }
}

TEST(AnimationClip, SequencerCuesFrom100ToBelow200BecomeNone)
{
    for (const bool packed : {false, true}) {
        CClaWriter w(packed, 1);
        std::vector<CClaWriter::SKey> keys;
        for (float v : {99.0f, 100.0f, 199.5f, 200.0f}) {
            auto k = Key(0.1f * float(keys.size()), 0);
            k.step = 2;
            k.extra = {v, v};
            keys.push_back(k);
        }
        w.Track("|ml0|EXTRADATA", 4, keys, {"Other", "SequenzerTrack"});
        const auto clip = Parse(w);
        const CAnimationTrack& t = clip->Tracks()[0];
        ASSERT_EQ(t.stride, 3u);
        const float expected[4] = {99.0f, -1.0f, -1.0f, 200.0f};
        for (std::uint32_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(t.Key(k)[2], expected[k]) << packed << " key " << k;
            EXPECT_FLOAT_EQ(t.Key(k)[1], keys[k].extra[0]);  // the other channel stays
        }
    }
}

TEST(AnimationClip, RefusesBadFiles)
{
    CClaWriter good(false, 1);
    good.Track("b", 1, {Key(0, 1), Key(1, 2)});
    auto refuse = [](std::vector<std::uint8_t> bytes) {
        CAnimationClip clip;
        return !clip.Parse(bytes.data(), bytes.size()) && clip.Tracks().empty();
    };
    std::vector<std::uint8_t> magic = good.bytes;
    magic[0] = 'X';
    EXPECT_TRUE(refuse(magic));
    std::vector<std::uint8_t> version = good.bytes;
    version[7] = '4';
    EXPECT_TRUE(refuse(version));
    CClaWriter empty(false, 0);
    EXPECT_TRUE(refuse(empty.bytes));
    // Ending inside the last key, or a key count far beyond the file.
    EXPECT_TRUE(refuse(std::vector<std::uint8_t>(good.bytes.begin(), good.bytes.end() - 1)));
    std::vector<std::uint8_t> count = good.bytes;
    count[12 + 4 + 4] = 0xff;
    count[12 + 4 + 7] = 0x7f;
    EXPECT_TRUE(refuse(count));
    EXPECT_FALSE(refuse(good.bytes));
    CAnimationLibrary library;
    EXPECT_FALSE(library.Add("X", ""));
    EXPECT_FALSE(library.Add("X", "no/such/file.cla"));
    EXPECT_EQ(library.Find("X"), nullptr);
}

namespace {

struct Animator : ::testing::Test {
    CModel model;
    CClock clock;
    CListener listener;
    CAnimationLibrary library;
    CharacterAnimator animator;

    void SetUp() override
    {
        model.bones["arm"];
        model.bones["leg"];
        // "SWING": the arm moves x 0 -> 10 over 1 s, the leg x 0 -> 4 over 0.5 s (no rotation).
        CClaWriter swing(false, 2);
        swing.Track("arm", 1, {Key(0, 0), Key(0.5f, 5), Key(1, 10)});
        swing.Track("leg", 1, {Key(0, 0), Key(0.5f, 4)});
        library.AddClip("SWING", Parse(swing));
        // "TURN": only the arm, a quarter turn about y.
        CClaWriter turn(false, 1);
        auto a = Key(0, 1), b = Key(1, 1);
        b.rot[1] = std::sin(0.785398f);
        b.rot[3] = std::cos(0.785398f);
        turn.Track("arm", 3, {a, b});
        library.AddClip("TURN", Parse(turn));
        model.bones["leg"].m[12] = 3.0f;  // a rest pose away from the origin
        animator.Bind(&model, &library);
        animator.SetClock(&clock);
        animator.SetListener(&listener);
        ASSERT_TRUE(animator.AddBone("arm"));
        ASSERT_TRUE(animator.AddBone("leg"));
        EXPECT_FALSE(animator.AddBone("tail"));
        EXPECT_EQ(animator.BoneCount(), 2u);
    }
    void At(std::uint32_t ms)
    {
        clock.ms = ms;
        animator.UpdateBones();
    }
    float X(const char* bone) { return model.bones[bone].m[12]; }
};

}  // namespace

TEST_F(Animator, ScaleTwoTakesTwiceTheLengthAndEndsOnceHoldingTheLastKeys)
{
    clock.ms = 1000;
    animator.Play("SWING", 2.0f);
    At(1000);
    EXPECT_FLOAT_EQ(X("arm"), 0.0f);
    At(1500);  // a quarter of the doubled second
    EXPECT_NEAR(X("arm"), 2.5f, 1e-4);
    EXPECT_NEAR(X("leg"), 2.0f, 1e-4);
    At(1999);
    EXPECT_TRUE(listener.ended.empty());
    // The leg's track ends at 1 s scaled: the whole fencer holds its last keys from there.
    At(2001);
    ASSERT_EQ(listener.ended, std::vector<std::string>{"SWING"});
    EXPECT_FLOAT_EQ(X("leg"), 4.0f);
    EXPECT_TRUE(animator.Player("arm")->IsFinished());
    At(5000);
    EXPECT_EQ(listener.ended.size(), 1u);
    EXPECT_FLOAT_EQ(X("arm"), 10.0f);
}

TEST_F(Animator, PausedClockAndMissingTracksLeaveTheBone)
{
    animator.Play("SWING", 1.0f);
    clock.paused = true;
    At(250);
    EXPECT_FLOAT_EQ(X("arm"), 0.0f);
    clock.paused = false;
    At(250);
    EXPECT_NEAR(X("arm"), 2.5f, 1e-4);
    const float leg = X("leg");
    // "TURN" has no leg track: the leg keeps the pose it had when the animation started.
    animator.Play("TURN", 1.0f);
    EXPECT_FALSE(animator.Player("leg")->HasTrack());
    At(750);
    EXPECT_FLOAT_EQ(X("leg"), leg);
    // Halfway through the quarter turn (started at 250 ms): an eighth turn about y, at the keys'
    // position.
    const float* m = model.bones["arm"].m;
    EXPECT_NEAR(m[0], std::cos(0.785398f), 1e-4);
    EXPECT_NEAR(m[2], -std::sin(0.785398f), 1e-4);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    // An animation that is not in the library leaves every bone without a track.
    animator.Play("NONE", 1.0f);
    EXPECT_FALSE(animator.Player("arm")->HasTrack());
    animator.Stop();
    EXPECT_FALSE(animator.IsPlaying());
}

// A track of one key stands at that key from the start; once time moves on it has reached its last
// key: the animation ends once and every bone holds its last key, the one-key bone its only one.
TEST_F(Animator, ATrackOfOneKeyHoldsItsKeyAndEndsTheAnimationOnce)
{
    CClaWriter pose(false, 2);
    pose.Track("arm", 1, {Key(0.25f, 7)});
    pose.Track("leg", 1, {Key(0, 0), Key(1, 4)});
    library.AddClip("POSE", Parse(pose));
    clock.ms = 1000;
    animator.Play("POSE", 1.0f);
    At(1000);
    EXPECT_FLOAT_EQ(X("arm"), 7.0f);
    EXPECT_FLOAT_EQ(X("leg"), 0.0f);
    EXPECT_TRUE(listener.ended.empty());
    At(1250);
    EXPECT_EQ(listener.ended, std::vector<std::string>{"POSE"});
    EXPECT_FLOAT_EQ(X("arm"), 7.0f);
    EXPECT_FLOAT_EQ(X("leg"), 4.0f);
    EXPECT_TRUE(animator.Player("arm")->IsFinished());
    At(3000);
    EXPECT_EQ(listener.ended.size(), 1u);
    EXPECT_FLOAT_EQ(X("arm"), 7.0f);
    // Started again: the one key still stands alone.
    animator.Play("POSE", 2.0f);
    At(3000);
    EXPECT_FLOAT_EQ(X("arm"), 7.0f);
    EXPECT_EQ(listener.ended.size(), 1u);
}
