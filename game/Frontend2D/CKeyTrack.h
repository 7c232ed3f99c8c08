// Moves a screen point along a smooth curve through timed keys: the keys are kept sorted by time
// (milliseconds from the start of the track) and the point between two keys follows a uniform
// Catmull-Rom spline through their neighbours. The owner starts the track, calls Update once a
// frame and listens to the position, mark and end signals; their handlers may clear, restart or
// delete the track. A cursor keeps the key segment found last, so times that grow from frame to
// frame find their segment at once.
#pragma once

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

class CKeyTrack {
public:
    struct SKey {
        float time = 0.0f;
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    CKeyTrack() = default;
    ~CKeyTrack();
    CKeyTrack(const CKeyTrack&) = delete;
    CKeyTrack& operator=(const CKeyTrack&) = delete;

    // No keys, rate 1, not started, no mark, no slots; the last position is kept.
    void Clear();
    // The key's index in the sorted keys, or -1 when a key of the last key's time is given again.
    int InsertKey(float time, const NVelLib::CPoint& point);
    // Starts the run at this rate (track time = elapsed ms x rate); a rate not above 0 does
    // nothing, a track without keys ends at once.
    void SetDuration(float rate);
    // The segment i with key[i].time <= time < key[i + 1].time (or key[i].time = time), or -1.
    int FindKey(float time);
    // The point at fraction s of the segment from key[index] to key[index + 1].
    bool Interpolate(int index, float s, NVelLib::CPoint& out) const;
    bool Evaluate(float time, NVelLib::CPoint& out);
    void Update();

    const std::vector<SKey>& Keys() const { return m_keys; }
    int Cursor() const { return m_cursor; }
    bool IsRunning() const { return m_running; }
    NVelLib::CPoint LastPosition() const { return m_lastPosition; }

    // Milliseconds; 0 means no mark. Past it every update emits the mark signal.
    std::int32_t markTime = 0;
    sigc::signal<void()> end;
    sigc::signal<void(NVelLib::CPoint)> position;
    sigc::signal<void()> mark;

private:
    std::vector<SKey> m_keys;
    int m_cursor = -1;
    float m_rate = 1.0f;
    std::uint32_t m_startTime = 0;
    bool m_running = false;
    NVelLib::CPoint m_lastPosition;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
