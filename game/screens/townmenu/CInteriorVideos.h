// The interior videos of the town menu: the table of the 106 files with their jingles, the video
// playing now, the queue of the ones waiting for an idle player in the sea map or the town, and the
// music paused and resumed around them. The menu owns it; the player it drives is set from outside
// (the interface bar's map panel in the game).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class CInteriorVideos {
public:
    static constexpr int COUNT = 106;
    // Each file with its jingle (-1 none); an empty path and -1 outside the table.
    static std::string Path(int index);
    static int Jingle(int index);

    // Plays the video with the flags (`ITownMenu::VIDEO_KEEPS_MUSIC`, `VIDEO_FROM_QUEUE`): nothing
    // while videos are switched off, for the one playing or outside the table. One from the queue
    // waits there while the player is busy or the view is neither the sea map nor the town.
    void Play(int index, std::uint16_t flags);
    // Queued once, and not while it plays.
    void Queue(int index);
    // The player's end: the jingle ends unless the video keeps the music.
    void OnEnded();
    void Stop();
    // The current video's jingle stopped and the paused music resumed (nothing without a jingle).
    void EndJingle() const;
    // The queue's head played when the player is idle in the sea map or the town.
    void UpdateQueue();
    // The queue emptied and no video current, the player left as it is.
    void Forget();
    int Current() const { return m_current; }
    const std::deque<int>& Queued() const { return m_queue; }

    // The player: play a file with the flags, whether one is playing, stop it; whether videos are
    // switched on (the game's options without it).
    std::function<bool(const std::string&, std::uint16_t)> play;
    std::function<bool()> active;
    std::function<void()> stop;
    std::function<bool()> enabled;

private:
    int m_current = -1;
    std::uint16_t m_flags = 0;
    std::deque<int> m_queue;
};
