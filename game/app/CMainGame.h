// The game state "MainGame": current while a game is played. It drives the game flow once per
// logic step and offers the start, stop and end of the game clock.
#pragma once

#include "Src/CW32VantorraClient.h"

#include <cstdint>

class CMainGame : public NVelLib::CW32VantorraClient {
public:
    void Init() override;
    void Exit() override;
    void Enter() override;
    void Leave() override;
    void Logic() override;
    void Render() override;
    void Setup(PresentationParameters& parameters) override;
    void OnExitResources() override;
    void OnInitResources() override;
    void AppInit() override {}
    void AppExit() override {}

    // Starts the game clock (nothing while a question waits).
    virtual void RunGame();
    virtual void StopGame();
    virtual bool IsRunning();
    virtual void HaltGame() { StopGame(); }
    // Stops the clock and resets the whole game.
    virtual void EndGame();

    bool IsGameActive() const { return m_gameActive; }

private:
    bool m_gameActive = false;
    std::uint32_t m_lastSfxUpdate = 0;
    int m_resolution = 0;
};

CMainGame& GetMainGame();
