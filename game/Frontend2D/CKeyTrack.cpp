/*
 * Plays a timed curve against the system clock. InsertKey keeps the keys in time order, which
 * FindKey and the spline rely on; SetDuration only arms the run, and the clock of a fresh run
 * starts with the first Update. Update turns elapsed time into track time, Evaluate finds the
 * segment and the fraction within it, and Interpolate computes the point. Position, mark and end
 * go out in that order, and the run is checked again after the first two because a handler may
 * have stopped it.
 */
#include "Frontend2D/CKeyTrack.h"

#include "Win32Compat.h"

#include <cmath>

CKeyTrack::~CKeyTrack()
{
    *m_alive = false;
}

void CKeyTrack::Clear()
{
    m_keys.clear();
    m_cursor = -1;
    m_rate = 1.0f;
    m_startTime = 0;
    markTime = 0;
    end.clear();
    position.clear();
    mark.clear();
    m_running = false;
}

int CKeyTrack::InsertKey(float time, const NVelLib::CPoint& point)
{
    const SKey key{time, point.x, point.y};
    if (m_keys.empty() || time > m_keys.back().time) {
        m_keys.push_back(key);
        return static_cast<int>(m_keys.size()) - 1;
    }
    if (time < m_keys.front().time) {
        m_keys.insert(m_keys.begin(), key);
        return 0;
    }
    // Before the first later key, so a key of an earlier key's time goes after all of them; the
    // last key's time again has no later key and is refused.
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].time > time) {
            m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(i), key);
            return static_cast<int>(i);
        }
    return -1;
}

void CKeyTrack::SetDuration(float rate)
{
    // Written as a negation so that a NaN rate is turned away too.
    if (!(rate > 0.0f))
        return;
    if (m_keys.empty()) {
        m_running = false;
        end.emit();
        return;
    }
    m_rate = rate;
    m_running = true;
}

int CKeyTrack::FindKey(float time)
{
    if (m_cursor == -1)
        m_cursor = 0;
    if (m_keys.empty() || time < m_keys.front().time || time > m_keys.back().time)
        return -1;
    const int count = static_cast<int>(m_keys.size());
    // The cursor may stand past the keys after they were changed.
    const int from = m_cursor < count ? m_cursor : count - 1;
    int found = -1;
    // Scans forward from the cursor up to the first later key; the backward scan runs only if this
    // finds nothing. Keys at 0, 100 and 200, cursor on 2, time 50: the forward scan stops at 200
    // because 100 is still above 50, then the backward scan finds segment 0 at j = 1.
    for (int i = from; i < count && found < 0; ++i) {
        if (m_keys[i].time == time) {
            found = i;
        } else if (m_keys[i].time > time) {
            if (i > 0 && m_keys[i - 1].time <= time)
                found = i - 1;
            break;
        }
    }
    for (int j = from; j >= 1 && found < 0; --j) {
        if (m_keys[j].time > time && m_keys[j - 1].time <= time)
            found = j - 1;
        else if (m_keys[j].time == time)
            found = j;
    }
    if (found >= 0)
        m_cursor = found;
    return found;
}

bool CKeyTrack::Interpolate(int index, float s, NVelLib::CPoint& out) const
{
    const int count = static_cast<int>(m_keys.size());
    if (count < 2 || index < 0 || index >= count)
        return false;
    if (index + 1 == count) {
        out = NVelLib::CPoint(m_keys.back().x, m_keys.back().y);
        return true;
    }
    struct SV {
        float x, y;
    };
    const auto at = [&](int i) { return SV{static_cast<float>(m_keys[i].x), static_cast<float>(m_keys[i].y)}; };
    const SV p1 = at(index), p2 = at(index + 1);
    // At either end the missing neighbour is mirrored through the end point: going from x 10 to
    // 30, the point before is -10. With only two keys this makes the curve a straight line, so s =
    // 0.25 gives 15.
    const SV p0 = index >= 1 ? at(index - 1) : SV{p1.x + (p1.x - p2.x), p1.y + (p1.y - p2.y)};
    const SV p3 = index + 2 < count ? at(index + 2) : SV{p2.x + (p2.x - p1.x), p2.y + (p2.y - p1.y)};
    const float s2 = s * s, s3 = s2 * s;
    const auto spline = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (c - a) * s + (2.0f * a - 5.0f * b + 4.0f * c - d) * s2 +
                       (3.0f * b - a - 3.0f * c + d) * s3);
    };
    const float qx = spline(p0.x, p1.x, p2.x, p3.x), qy = spline(p0.y, p1.y, p2.y, p3.y);
    out = NVelLib::CPoint(static_cast<std::int32_t>(qx + 0.5f), static_cast<std::int32_t>(qy + 0.5f));
    return true;
}

bool CKeyTrack::Evaluate(float time, NVelLib::CPoint& out)
{
    const int i = FindKey(time);
    if (i < 0)
        return false;
    float s = 0.0f;
    // When the time lies past key i, FindKey has made sure that the next key is later, so the
    // divisor is above 0.
    if (static_cast<std::size_t>(i) + 1 < m_keys.size() && m_keys[i].time != time)
        s = (time - m_keys[i].time) / (m_keys[i + 1].time - m_keys[i].time);
    return Interpolate(i, s, out);
}

void CKeyTrack::Update()
{
    if (!m_running)
        return;
    const std::uint32_t now = timeGetTime();
    if (m_startTime == 0)
        m_startTime = now;
    std::uint32_t elapsed = now - m_startTime;
    const float length = m_keys.size() >= 2 ? m_keys.back().time - m_keys.front().time : 0.0f;
    if (static_cast<float>(elapsed) > length)
        elapsed = static_cast<std::uint32_t>(length);
    // Expires when a handler deletes the track, so that no member is read afterwards.
    const std::weak_ptr<bool> alive = m_alive;
    NVelLib::CPoint p;
    if (Evaluate(static_cast<float>(elapsed) * m_rate, p)) {
        m_lastPosition = p;
        position.emit(p);
        if (alive.expired() || !m_running)
            return;
    }
    // The elapsed time is already capped at the track's length, so a mark at or past that length
    // is never emitted.
    if (markTime > 0 && elapsed > static_cast<std::uint32_t>(markTime)) {
        mark.emit();
        if (alive.expired() || !m_running)
            return;
    }
    if (static_cast<float>(elapsed) >= length) {
        // Stopped before the signal, so that an end handler can start the track again; nothing
        // follows the emit, as the handler may also delete it.
        m_startTime = 0;
        m_running = false;
        end.emit();
    }
}
