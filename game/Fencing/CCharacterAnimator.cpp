/*
 * Plays named animations on a fencer's bones. CharacterAnimator starts one CBoneTrackPlayer per
 * bone; each looks up its own track in the library and, on UpdateBones, blends the two keys around
 * the current time into a matrix for its node. The first player to run past its last key calls
 * OnFinished, which puts the whole set on its last keys and tells the listener. Bind has to come
 * before AddBone, and AddBone before Play, because each step uses what the earlier one stored.
 */
#include "Fencing/CCharacterAnimator.h"

#include <algorithm>
#include <cmath>

namespace {

// The rotation part of a row-vector matrix as a quaternion.
SQuaternion MatrixRotation(const float* m)
{
    auto at = [m](int r, int c) { return m[r * 4 + c]; };
    SQuaternion q;
    // The sum includes m[15], which is 1 in a rigid matrix, so the identity gives s = 4, r = 4 and
    // w = 1. From s = 1 upwards w is at least 0.5, large enough to divide by.
    const float s = at(0, 0) + at(1, 1) + at(2, 2) + at(3, 3);
    if (s >= 1.0f) {
        const float r = std::sqrt(s) * 2.0f;
        q.w = r / 4.0f;
        q.x = (at(1, 2) - at(2, 1)) / r;
        q.y = (at(2, 0) - at(0, 2)) / r;
        q.z = (at(0, 1) - at(1, 0)) / r;
        return q;
    }
    // With a small w the largest diagonal element picks the component to divide by. A half turn
    // about x has the diagonal 1, -1, -1, so s = 0, i = 0, r = 4 and x = 1.
    int i = 0;
    if (at(1, 1) > at(0, 0))
        i = 1;
    if (at(2, 2) > at(i, i))
        i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const float r = 2.0f * std::sqrt(std::max(at(i, i) - at(j, j) - at(k, k) + 1.0f, 0.0f));
    float v[3] = {};
    if (r == 0.0f)
        return q;
    v[i] = r / 4.0f;
    v[j] = (at(i, j) + at(j, i)) / r;
    v[k] = (at(i, k) + at(k, i)) / r;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    q.w = (at(j, k) - at(k, j)) / r;
    return q;
}

SQuaternion Slerp(const SQuaternion& a, const SQuaternion& b, float f)
{
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float s = std::sin(angle);
    // Equal or opposite quaternions have a sine near 0, by which the weights below would divide.
    if (s < 0.001f)
        return a;
    const float wb = std::sin(f * angle) / s, wa = std::sin((1.0f - f) * angle) / s;
    return SQuaternion{wb * b.x + wa * a.x, wb * b.y + wa * a.y, wb * b.z + wa * a.z, wb * b.w + wa * a.w};
}

}  // namespace

CBoneTrackPlayer::CBoneTrackPlayer(std::string bone, const CAnimationLibrary* library, CharacterAnimator* owner)
    : m_bone(std::move(bone)), m_library(library), m_owner(owner)
{
}

// Seconds; without an owner or a clock time stands at 0 and a track holds its first key.
float CBoneTrackPlayer::Now() const
{
    const IAnimationClock* clock = m_owner ? m_owner->Clock() : nullptr;
    return clock ? float(clock->TimeMs()) * 0.001f : 0.0f;
}

// Update falls back on these values for whatever a track does not carry: a track with rotation
// alone turns the bone at its rest position.
void CBoneTrackPlayer::CaptureRest(const IAnimatedBone& node)
{
    float m[16];
    node.GetMatrix(m);
    for (int i = 0; i < 4; ++i)
        m_restPosition[i] = m[12 + i];
    m_restRotation = MatrixRotation(m);
}

bool CBoneTrackPlayer::Start(const std::string& animation, float timeScale)
{
    const CAnimationClip* clip = m_library ? m_library->Find(animation) : nullptr;
    m_track = clip ? clip->FindTrack(m_bone) : nullptr;
    if (m_track == nullptr || m_track->keyCount == 0) {
        m_track = nullptr;
        return false;
    }
    // The scale has to be set before Restart, which multiplies the key times by it.
    m_scale = timeScale;
    Restart();
    m_animation = animation;
    return true;
}

void CBoneTrackPlayer::Restart()
{
    m_finished = false;
    if (m_track == nullptr)
        return;
    m_keyTime = Scaled(0);
    // Playback time begins at the first key: with that key at 0.2 s and the clock at 10 s the
    // start is 9.8 s, and Update computes t = 0.2.
    m_startTime = Now() - m_keyTime;
    m_key = 0;
    if (m_track->keyCount < 2) {
        m_nextTime = m_keyTime;
        m_next = 0;
    } else {
        m_next = 1;
        m_nextTime = Scaled(1);
    }
}

// Selects the last two keys; with m_finished set, Update blends with a factor of 1 and so lands on
// the last one.
void CBoneTrackPlayer::Finish()
{
    m_finished = true;
    if (m_track == nullptr || m_track->keyCount < 2) {
        m_key = m_next = 0;
        return;
    }
    m_key = m_track->keyCount - 2;
    m_next = m_track->keyCount - 1;
    m_keyTime = Scaled(m_key);
    m_nextTime = Scaled(m_next);
}

void CBoneTrackPlayer::Reset()
{
    m_track = nullptr;
    m_keyTime = m_nextTime = 0.0f;
}

// Searches forward from the current key for the pair around t, and raises t to the first key's
// time when it lies before it.
void CBoneTrackPlayer::Advance(float& t)
{
    if (Scaled(0) > t) {
        t = Scaled(0);
        return;
    }
    for (std::uint32_t i = m_key;; ++i) {
        if (i + 1 >= m_track->keyCount) {
            // The last key is reached: the whole fencer holds its last keys.
            if (m_owner)
                m_owner->OnFinished(m_animation);
            else
                Finish();
            return;
        }
        if (Scaled(i) <= t && t < Scaled(i + 1)) {
            m_key = i;
            m_next = i + 1;
            m_keyTime = Scaled(i);
            m_nextTime = Scaled(i + 1);
            return;
        }
    }
}

void CBoneTrackPlayer::Update(IAnimatedBone& node)
{
    const IAnimationClock* clock = m_owner ? m_owner->Clock() : nullptr;
    if ((clock != nullptr && clock->IsPaused()) || m_track == nullptr)
        return;
    float t = Now() - m_startTime;
    if (!m_finished && (t < m_keyTime || t > m_nextTime))
        Advance(t);
    // Advance may have reached the listener, which can call Stop and so drop the track.
    if (m_track == nullptr)
        return;
    float position[3] = {m_restPosition[0], m_restPosition[1], m_restPosition[2]};
    SQuaternion q = m_restRotation;
    const float span = m_nextTime - m_keyTime;
    // Keys at 0.2 and 0.4 s with t = 0.3 give 0.5; two keys at the same time give 0 instead of a
    // division by zero.
    const float f = m_finished ? 1.0f : span > 0.0f ? std::clamp((t - m_keyTime) / span, 0.0f, 1.0f) : 0.0f;
    const float* a = m_track->Key(m_key);
    const float* b = m_track->Key(m_next);
    if (m_track->flags & CAnimationTrack::HAS_POSITION) {
        const std::uint32_t c = m_track->PositionColumn();
        for (int i = 0; i < 3; ++i)
            position[i] = a[c + i] + (b[c + i] - a[c + i]) * f;
    }
    if (m_track->flags & CAnimationTrack::HAS_ROTATION) {
        const std::uint32_t c = m_track->RotationColumn();
        q = Slerp(SQuaternion{a[c], a[c + 1], a[c + 2], a[c + 3]}, SQuaternion{b[c], b[c + 1], b[c + 2], b[c + 3]}, f);
    }
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Row-vector layout, the inverse of MatrixRotation. Only rotation and position go in, so a
    // scale in the node's matrix is not kept.
    const float m[16] = {1 - 2 * y * y - 2 * z * z,
                         2 * x * y + 2 * z * w,
                         2 * x * z - 2 * y * w,
                         0,
                         2 * x * y - 2 * z * w,
                         1 - 2 * x * x - 2 * z * z,
                         2 * y * z + 2 * x * w,
                         0,
                         2 * x * z + 2 * y * w,
                         2 * y * z - 2 * x * w,
                         1 - 2 * x * x - 2 * y * y,
                         0,
                         position[0],
                         position[1],
                         position[2],
                         1};
    node.SetMatrix(m);
}

// Players copy the library pointer when AddBone makes them, so a later Bind does not reach
// existing ones.
void CharacterAnimator::Bind(IAnimatedModel* root, const CAnimationLibrary* library)
{
    m_root = root;
    m_library = library;
}

bool CharacterAnimator::AddBone(const std::string& bone)
{
    if (m_bones.count(bone) != 0)
        return true;
    IAnimatedBone* node = m_root ? m_root->FindBone(bone) : nullptr;
    if (node == nullptr)
        return false;
    auto player = std::make_unique<CBoneTrackPlayer>(bone, m_library, this);
    // The pose the node has at this moment becomes its rest pose.
    player->CaptureRest(*node);
    m_bones.emplace(bone, SBone{node, std::move(player)});
    return true;
}

// A bone without a track in this animation is left as it stands, and the result is true even when
// no bone has one. m_playing stays set after the end, until Stop or Clear.
bool CharacterAnimator::Play(const std::string& animation, float timeScale)
{
    for (auto& [name, bone] : m_bones)
        bone.player->Start(animation, timeScale);
    m_playing = true;
    return true;
}

void CharacterAnimator::Stop()
{
    for (auto& [name, bone] : m_bones)
        bone.player->Reset();
    m_playing = false;
}

// Runs inside UpdateBones. Finishing the other players too keeps them from calling Advance again,
// so the listener hears of the end once per Play.
void CharacterAnimator::OnFinished(const std::string& animation)
{
    for (auto& [name, bone] : m_bones)
        bone.player->Finish();
    if (m_listener)
        m_listener->OnAnimationEvent(0, animation);
}

void CharacterAnimator::Clear()
{
    m_bones.clear();
    m_playing = false;
}

void CharacterAnimator::UpdateBones()
{
    for (auto& [name, bone] : m_bones)
        bone.player->Update(*bone.node);
}

const CBoneTrackPlayer* CharacterAnimator::Player(const std::string& bone) const
{
    const auto it = m_bones.find(bone);
    return it == m_bones.end() ? nullptr : it->second.player.get();
}
