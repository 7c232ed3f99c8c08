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

private:
    std::vector<int> m_requested;
};

// The process-wide sound-effect manager.
CSfxManager& GetSfxManager();
