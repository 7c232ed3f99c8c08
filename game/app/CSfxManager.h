// The game's short sounds, organised in fixed rows of variants. So far only the request to play
// a row; the channels, the variants from the ini and the playing join it here.
#pragma once

#include <vector>

class CSfxManager {
public:
    // Plays a random variant of the row.
    void Play(int row);

    // The rows asked for, oldest first, until the sound side plays them.
    const std::vector<int>& GetRequestedRows() const { return m_requested; }
    void ClearRequestedRows() { m_requested.clear(); }

    // Master volume 0-100 (larger values count as 100) and the sound switch of the options.
    void SetMasterVolume(int volume) { m_masterVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume; }
    int GetMasterVolume() const { return m_masterVolume; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

private:
    std::vector<int> m_requested;
    int m_masterVolume = 80;
    bool m_enabled = true;
};

// The process-wide sound-effect manager.
CSfxManager& GetSfxManager();
