// The rain over the town view: a grey veil and falling streaks that fade in over five seconds
// when a storm comes and out again when it has gone. The shadows and the creatures' shadows
// grow fainter with its intensity.
#pragma once

#include "Vantorra.h"

#include <cstdint>

class CTownRain {
public:
    enum EState : std::int32_t { IDLE = 0, FADING_IN = 1, FULL = 2, FADING_OUT = 3 };

    void Reset()
    {
        m_state = IDLE;
        m_intensity = 0;
    }
    void StartFadeIn() { m_state = FADING_IN; }
    void StartFadeOut() { m_state = FADING_OUT; }
    bool IsActive() const { return m_state != IDLE; }
    std::int32_t State() const { return m_state; }
    float Intensity() const { return m_intensity; }
    // Advances the fade by the frame time (seconds) and draws over width x height pixels.
    void Draw(NVantorra::IRenderer2D* renderer, float frameTime, int width, int height);

private:
    std::int32_t m_state = IDLE;
    float m_intensity = 0;
};
