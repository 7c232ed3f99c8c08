// The game state "Intro": plays the four intro videos one after another with painting off and
// the cursor hidden; a click or a key release cuts it short. Then it switches to "StartMenu".
#pragma once

#include "app/CVideoPlayer.h"

#include "Src/CW32VantorraClient.h"

#include <deque>
#include <string>

class CIntro : public NVelLib::CW32VantorraClient {
public:
    void Enter() override;
    void Leave() override;
    void Logic() override;
    void Render() override {}
    void Setup(PresentationParameters& parameters) override;
    void OnExitResources() override {}
    void OnInitResources() override {}
    void AppInit() override {}
    void AppExit() override {}
    void MsgLButtonUp(const NVelLib::CPoint& p) override;
    void MsgKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;

    const std::deque<std::string>& Queue() const { return m_queue; }
    CVideoPlayer& Player() { return m_player; }

    // Takes mouse-button-up events; everything else passes.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

private:
    CVideoPlayer m_player;
    std::deque<std::string> m_queue;
    int m_savedCursor = 0;
};

CIntro& GetIntro();
