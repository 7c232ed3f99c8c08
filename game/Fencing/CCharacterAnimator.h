// The fencers' skeletons in motion: a bone player per animated bone computes the bone's matrix
// from the current animation's keys once per frame, and a character animator starts all bone
// players of one fencer on an animation at once. The 3D side stays behind small interfaces: a
// bone is an object whose 4 x 4 matrix (row vectors) is read and set, the clock gives the
// engine's time in milliseconds and whether it is paused.
#pragma once

#include "Fencing/CAnimationClip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class IAnimatedBone {
public:
    virtual ~IAnimatedBone() = default;
    virtual void GetMatrix(float* m) const = 0;
    virtual void SetMatrix(const float* m) = 0;
};

// The model a character animator moves: finds the bone objects below its root.
class IAnimatedModel {
public:
    virtual ~IAnimatedModel() = default;
    // The bone object of that name, or null when the model has none.
    virtual IAnimatedBone* FindBone(const std::string& name) = 0;
};

class IAnimationClock {
public:
    virtual ~IAnimationClock() = default;
    virtual std::uint32_t TimeMs() const = 0;
    virtual bool IsPaused() const = 0;
};

// Told when an animation has played to its end (code 0 and the animation's name).
class IAnimationListener {
public:
    virtual ~IAnimationListener() = default;
    virtual void OnAnimationEvent(int code, const std::string& name) = 0;
};

class CharacterAnimator;

// The bone controller the engine calls once per frame with the bone's object.
class IBoneController {
public:
    virtual ~IBoneController() = default;
    virtual void Update(IAnimatedBone& node) = 0;
};

class CBoneTrackPlayer : public IBoneController {
public:
    CBoneTrackPlayer(std::string bone, const CAnimationLibrary* library, CharacterAnimator* owner);

    void Update(IAnimatedBone& node) override;
    virtual void CaptureRest(const IAnimatedBone& node);
    virtual bool Start(const std::string& animation, float timeScale);
    virtual void Finish();
    virtual void Reset();
    virtual void Advance(float& t);
    virtual void Restart();

    const std::string& Bone() const { return m_bone; }
    bool HasTrack() const { return m_track != nullptr; }
    bool IsFinished() const { return m_finished; }
    std::uint32_t KeyIndex() const { return m_key; }

private:
    float Now() const;
    float Scaled(std::uint32_t key) const { return m_track->Time(key) * m_scale; }

    std::string m_bone;
    const CAnimationTrack* m_track = nullptr;
    const CAnimationLibrary* m_library;
    CharacterAnimator* m_owner;
    std::string m_animation;
    float m_keyTime = 0.0f;
    float m_nextTime = 0.0f;
    float m_startTime = 0.0f;
    float m_scale = 1.0f;
    std::uint32_t m_key = 0;
    std::uint32_t m_next = 1;
    float m_restPosition[4] = {};
    SQuaternion m_restRotation;
    bool m_finished = false;
};

class CharacterAnimator {
public:
    CharacterAnimator() = default;
    virtual ~CharacterAnimator() = default;
    CharacterAnimator(const CharacterAnimator&) = delete;
    CharacterAnimator& operator=(const CharacterAnimator&) = delete;

    virtual void Bind(IAnimatedModel* root, const CAnimationLibrary* library);
    virtual const std::string& GetName() const { return m_name; }
    virtual void SetName(const std::string& name) { m_name = name; }
    // A bone player for the bone of that name in the model; false when the model has no such
    // bone (nothing is added). An existing player of that bone is kept.
    virtual bool AddBone(const std::string& bone);
    virtual void SetListener(IAnimationListener* listener) { m_listener = listener; }
    virtual bool Play(const std::string& animation, float timeScale);
    virtual void Stop();
    virtual const CAnimationLibrary* GetLibrary() const { return m_library; }
    virtual void OnFinished(const std::string& animation);
    void Clear();

    // The engine's per-frame call of every bone's controller.
    void UpdateBones();
    void SetClock(const IAnimationClock* clock) { m_clock = clock; }
    const IAnimationClock* Clock() const { return m_clock; }
    bool IsPlaying() const { return m_playing; }
    std::size_t BoneCount() const { return m_bones.size(); }
    const CBoneTrackPlayer* Player(const std::string& bone) const;

private:
    struct SBone {
        IAnimatedBone* node;
        std::unique_ptr<CBoneTrackPlayer> player;
    };
    std::string m_name = "Default";
    const CAnimationLibrary* m_library = nullptr;
    IAnimatedModel* m_root = nullptr;
    IAnimationListener* m_listener = nullptr;
    const IAnimationClock* m_clock = nullptr;
    bool m_playing = false;
    std::map<std::string, SBone> m_bones;
};
