// Videos (kind 251): the media library's texture video player decodes the file; the video copies
// the frame due now into its own texture when asked for it.
#include "VantorraEngine.h"

#include "OrvaneMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NVantorra::NEngine {

namespace {

// Owns the player and one texture the size of the video. NothingToShow and CurrentTexture both
// call Decode first, so the picture moves on only when one of them is asked; the texture object
// stays the same and its pixels are overwritten.
class CVideo final : public CResourceBase<IResrcVideo> {
public:
    CVideo(const std::string& name, NOrvane::Media::ITextureVideoPlayer* player)
        : CResourceBase(RESRC_VIDEO, name), m_player(player)
    {
        m_player->VideoSize(m_w, m_h);
        // Both floors matter to CurrentFrame: the frame length is its divisor, and a count of at
        // least 1 keeps its upper bound from falling below 0.
        m_frameMs = std::max(1.0, m_player->FrameMs());
        m_frames = std::max(1, m_player->FrameCount());
        m_texture =
            new CTexture(RESRC_BLANKTEXTURE, name + "#frame", m_w, m_h,
                         std::vector<std::uint32_t>(static_cast<std::size_t>(m_w) * static_cast<std::size_t>(m_h), 0));
    }
    ~CVideo() override
    {
        m_texture->Release();
        m_player->Destroy();
    }
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;

    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    int FrameCount() const override { return m_frames; }
    std::uint32_t Length() const override { return static_cast<std::uint32_t>(std::max(0.0, m_player->Length())); }
    void Start() override
    {
        m_player->Stop();
        m_player->Seek(0);
        m_player->Play();
    }
    void Stop() override { m_player->Stop(); }
    void Pause(bool pause) override
    {
        // Resuming at or past the end does nothing; Start is the call that rewinds.
        if (pause)
            m_player->Pause();
        else if (m_player->Position() < m_player->Length())
            m_player->Play();
    }
    std::uint32_t Position() const override { return static_cast<std::uint32_t>(std::max(0.0, m_player->Position())); }
    void Seek(std::int64_t ms) override { m_player->Seek(static_cast<double>(std::max<std::int64_t>(0, ms))); }
    int CurrentFrame() const override
    {
        // With 40 ms frames, position 100 gives 2.5, cut to frame 2. At the very end the quotient
        // can equal the frame count, so it is held to the last index.
        return std::clamp(static_cast<int>(m_player->Position() / m_frameMs), 0, m_frames - 1);
    }
    bool NothingToShow() override
    {
        Decode();
        return !m_shown;
    }
    IResrcTexture* CurrentTexture() override
    {
        Decode();
        return m_texture;
    }

private:
    void Decode()
    {
        NOrvane::Media::FrameDesc frame;
        if (!m_player->NewFrame(frame) || !frame.data)
            return;
        std::uint32_t* pixels = m_texture->Lock();
        const std::size_t bytes = static_cast<std::size_t>(m_w) * static_cast<std::size_t>(m_h) * 4;
        // The smaller size bounds the copy, so it neither overruns the texture nor reads beyond
        // the frame; a short frame leaves the previous pixels in the remainder.
        std::memcpy(pixels, frame.data, std::min<std::size_t>(bytes, frame.bytes));
        m_texture->Unlock();
        // Never set back, so after a Stop or Seek the last copied frame still counts as shown.
        m_shown = true;
    }

    NOrvane::Media::ITextureVideoPlayer* m_player;
    CTexture* m_texture = nullptr;
    int m_w = 0;
    int m_h = 0;
    int m_frames = 1;
    double m_frameMs = 40.0;
    bool m_shown = false;
};

}  // namespace

IResrcVideo* LoadVideo(const std::string& name, arc_container container)
{
    NOrvane::Media::ITextureVideoPlayer* player = NOrvane::Media::TextureVideoPlayer(container);
    // A CVideo takes over the player only once the file is open; until then it must be destroyed
    // here.
    if (!player->Open(name.c_str())) {
        player->Destroy();
        return nullptr;
    }
    return new CVideo(name, player);
}

}  // namespace NVantorra::NEngine
