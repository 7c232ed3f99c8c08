// An animation: frames of up to nine texture parts each (corners, edges, centre) laid out for
// any size, the edges and the centre stretched or tiled and the corners kept. Read from an
// SH_ANIM data block loaded by name; the frames are played by a time scale whose entries carry
// frame numbers. Still pictures are animations of one frame.
#pragma once

#include "Src/CObject.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Src/CTimeScale.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include "Vantorra.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

class CRenderData;

class CAnimation : public CObject {
public:
    static constexpr std::uint32_t HeaderSize = 32;
    static constexpr std::uint32_t PartRecordSize = 344;
    static constexpr std::uint32_t PartsPerFrame = 9;
    static constexpr std::uint32_t BlockSize = 12;
    // Horizontal and vertical part flags.
    static constexpr std::uint32_t FlagTileH = 1, FlagStretchH = 2, FlagTileV = 4, FlagStretchV = 8;
    static constexpr int NoSize = 2048;

    struct SPart {
        bool present = false;
        std::int32_t x = 0, y = 0, width = 0, height = 0;
    };
    using SFrame = std::array<SPart, PartsPerFrame>;

    explicit CAnimation(const std::string& name = std::string(), CObject* parent = nullptr);
    ~CAnimation() override;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    const std::string& ClassName() const override;

    // Reset, then loads and parses the named block. False when the block cannot be had or does
    // not parse; a failed parse leaves the animation empty. A part missing from the part map
    // throws the part map's exception (and leaves the animation empty as well).
    bool Load(const char* name);
    bool Load(const std::string& name) { return Load(name.c_str()); }
    // Parses a block of size bytes (Load's second half); the bytes must outlive the animation.
    bool LoadBlock(const std::uint8_t* data, std::size_t size);
    // Drops the texture entries, the frame records and every frame-change handler.
    void Reset();
    const CAnimation& Copy(const CAnimation& other);

    void Start(bool forward);
    void Stop();
    void Pause(bool pause);
    void Repeat(bool r) { m_timeScale.Repeat(r); }
    void Direction(bool forward) { m_timeScale.Direction(forward); }
    void Rewind(int n) { m_timeScale.Rewind(n); }
    void Forward(int n) { m_timeScale.Forward(n); }
    int GoTo(int frame);
    int Frame() const { return m_heldFrame >= 0 ? m_heldFrame : m_currentFrame; }
    int FrameCnt() const;
    bool IsRunning() const { return m_timeScale.IsRunning(); }
    bool IsPaused() const { return m_timeScale.IsPaused(); }
    bool IsForward() const { return m_timeScale.IsForward(); }

    sigc::connection AddFrameChangeHandler(const sigc::slot<void(int)>& handler);
    void AddFrameFinishedHandler(int frame, const sigc::slot<void()>& handler);
    sigc::connection AddAnimFinishedHandler(const sigc::slot<void()>& handler);

    CRect GetSize() const;
    void GetSize(CRect& r) const { r = GetSize(); }
    void GetStdSize(CRect& r) const;
    void GetMinSize(CRect& r) const;
    bool SetSize(int width, int height);
    bool SetSize(CRect r);

    void DrawAt(CRenderData* rd, CPoint& position);
    void DrawAt(CRenderData* rd, int width, int height, CPoint& position);
    void Ping();

    // The frame handler of the time scale's parameter signal.
    virtual void OnFrameParam(unsigned long param, bool filler);

    const std::vector<SFrame>& Frames() const { return m_frames; }
    const std::string& BlockName() const { return m_name; }
    CTimeScale& TimeScale() { return m_timeScale; }

private:
    struct STextureEntry {
        CResPtr<RT_TEXTUREPAGE, CTexturePage> page;
        int index = 0;
    };
    const std::uint8_t* Part(std::size_t frame, std::size_t k) const;
    void OnTimeScaleFinished();
    void MinOrStd(CRect& r, bool onlyFixed) const;
    void ConnectTimeScale();

    NVantorra::CResrcButtler<NVantorra::IResrcData, NVantorra::RESRC_DATA, 0> m_block;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_dataSize = 0;
    const std::uint8_t* m_header = nullptr;
    const std::uint8_t* m_trailer = nullptr;
    const std::uint8_t* m_frameTable = nullptr;
    const std::uint8_t* m_parts = nullptr;
    std::uint32_t m_frameCount = 0;
    std::int32_t m_currentFrame = -1;
    std::int32_t m_heldFrame = -1;
    std::vector<STextureEntry> m_textures;
    CTimeScale m_timeScale;
    sigc::signal<void(int)> m_frameChange;
    std::int32_t m_watchedFrame = -1;
    sigc::signal<void()> m_frameFinished;
    sigc::signal<void()> m_animFinished;
    std::vector<SFrame> m_frames;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::string m_name;
};

}  // namespace NVelLib
