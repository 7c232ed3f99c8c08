// The reference a frame's cost is given in: one blit of an opaque display-sized picture by the
// engine's 2D renderer, measured on the same machine in the same run as the frames. The machine
// may be shared, so a frame's milliseconds alone say little; a blit is sampled after every frame,
// so that frames and blits meet the same load, and the frames' cost is given in blits: by the
// steady clock, and by the processor time of the whole process (its raster threads too), which
// a loaded machine disturbs less.
#pragma once

#include "Src/VelLibEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace NBenchBlit {

// The process's processor time, in nanoseconds.
inline double ProcessNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The steady clock's and the process's processor time of calls, in nanoseconds.
struct STimes {
    double ns = 0.0, cpuNs = 0.0;

    template <class Body>
    void Add(Body&& body)
    {
        const double cpu = ProcessNs();
        const auto start = std::chrono::steady_clock::now();
        body();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        cpuNs += ProcessNs() - cpu;
    }
};

class CFullScreenBlit {
public:
    explicit CFullScreenBlit(int width = 1024, int height = 768) : m_width(width), m_height(height)
    {
        NVantorra::TextureParam param;
        param.width = width;
        param.height = height;
        m_picture = static_cast<NVantorra::IResrcTexture*>(
            NVelLib::g_pEngineResMgr->Load("bench_full_screen", NVantorra::RESRC_BLANKTEXTURE, &param, 0));
        // An opaque grey: every pixel of the display is written.
        if (m_picture != nullptr) {
            if (std::uint32_t* pixels = m_picture->Lock())
                std::fill(pixels, pixels + std::size_t(width) * std::size_t(height), 0xFF808080u);
            m_picture->Unlock();
        }
        Blit();  // the first blit finds the picture's memory
    }
    ~CFullScreenBlit()
    {
        if (m_picture != nullptr)
            m_picture->Release();
    }
    CFullScreenBlit(const CFullScreenBlit&) = delete;
    CFullScreenBlit& operator=(const CFullScreenBlit&) = delete;

    // One blit timed, outside the benchmark's own time.
    void Sample(benchmark::State& state)
    {
        state.PauseTiming();
        m_times.Add([this] { Blit(); });
        ++m_samples;
        state.ResumeTiming();
    }

    // "full-screen blit us" and "full-screen blit cpu us" (the steady clock's and the processor
    // time's mean of the samples), "blits per frame" (the
    // frames' mean time over it) and "cpu blits per frame" (the same by processor time); the
    // ratios 0 without samples or frames.
    void Report(benchmark::State& state, const STimes& frameTimes, std::uint64_t frames) const
    {
        const auto ratio = [&](double frameNs, double blitNs) {
            return blitNs > 0.0 && frames > 0 && m_samples > 0 ? frameNs / double(frames) / (blitNs / double(m_samples))
                                                               : 0.0;
        };
        state.counters["full-screen blit us"] = m_samples > 0 ? m_times.ns / double(m_samples) / 1000.0 : 0.0;
        state.counters["full-screen blit cpu us"] = m_samples > 0 ? m_times.cpuNs / double(m_samples) / 1000.0 : 0.0;
        state.counters["blits per frame"] = ratio(frameTimes.ns, m_times.ns);
        state.counters["cpu blits per frame"] = ratio(frameTimes.cpuNs, m_times.cpuNs);
    }

private:
    // The same blit whatever the frame before left set: the picture as it is (colour operation 7
    // under a white constant colour), put over by its alpha, unclipped. What the frame set is
    // given back afterwards, the colour operation as the library's default 7 that every drawable
    // leaves behind.
    void Blit()
    {
        NVantorra::IRenderer2D* r2d = NVelLib::g_pRenderer2D;
        if (m_picture == nullptr || r2d == nullptr)
            return;
        const int clipMode = r2d->GetClipMode();
        const NVantorra::ClipRect clip = r2d->GetClipRect();
        const int blend = r2d->SetBlendMode(NVantorra::R2D_BLEND_NORMAL);
        const std::uint32_t constant = r2d->SetConstantColor(0xFFFFFFFFu);
        r2d->SetColorOp(7);
        r2d->SetClipMode(NVantorra::R2D_CLIP_OFF);
        r2d->BeginBatch();
        r2d->SelectTexture(m_picture);
        r2d->Blit(0, 0, 0, 0, m_width, m_height);
        r2d->EndBatch();
        r2d->SetClipMode(clipMode);
        r2d->SetClipRect(clip);
        r2d->SetConstantColor(constant);
        r2d->SetBlendMode(blend);
    }

    int m_width, m_height;
    NVantorra::IResrcTexture* m_picture = nullptr;
    STimes m_times;
    std::uint64_t m_samples = 0;
};

}  // namespace NBenchBlit
