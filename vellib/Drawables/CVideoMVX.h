// A video inside a rectangle of a screen, drawn frame by frame as a texture. ".wmv" videos play
// through the media library's texture video player, whose frames are copied into a texture of
// the widget's own ("VideoTexture_<n>"); ".mvx" videos are the engine's video resources.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <string>

namespace NOrvane::Media {
class ITextureVideoPlayer;
}

namespace NVelLib {

struct tagVideoInfos {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frames = 0;
    std::int32_t length = 0;
};

enum enVideoType : std::int32_t { VIDEO_NONE = 0, VIDEO_MVX = 1, VIDEO_WMV = 2 };

class CVideoMVX : public CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 272;
    static constexpr std::uint8_t VF_OPTION = 0x01;
    static constexpr std::uint8_t VF_STRETCHW = 0x02;
    static constexpr std::uint8_t VF_STRETCHH = 0x04;
    static constexpr std::uint8_t VF_LOOP = 0x08;
    static constexpr std::uint8_t VF_PLAYING = 0x10;
    static constexpr std::uint8_t VF_PAUSED = 0x20;
    static constexpr std::uint8_t VF_TEXTURE = 0x40;

    explicit CVideoMVX(const std::string& name = std::string(), CObject* parent = nullptr, int id = ID_NONE);
    ~CVideoMVX() override;

    sigc::signal<void(int)> sig_ended;

    const std::string& ClassName() const override;
    bool LoadProperties(CVelFile& file) override;
    bool SaveProperties(CVelFile& file) override;

    static CDrawable* CreateDrawable(const std::string& name, CObject* parent, CVelFile& file);
    static CDrawable* CreateDrawableRaw(const std::string& name, CObject* parent);

    bool SetVideo(const std::string& name);
    void Play(bool loop);
    void Stop();
    void Pause(bool on);
    bool IsPaused() const { return (m_flags & VF_PAUSED) != 0; }
    bool IsPlaying() const { return (m_flags & VF_PLAYING) != 0; }
    double VideoPositionMS() const;
    void VideoPositionMS(const double& ms);
    bool VideoInfo(tagVideoInfos& info) const;
    enVideoType Type() const { return m_type; }
    // Flag bit 2: the drawn height follows the widget's height.
    void AutoScaleHorizontal(bool on) { m_flags = on ? (m_flags | VF_STRETCHH) : (m_flags & ~VF_STRETCHH); }
    // Flag bit 1: the drawn width follows the widget's width.
    void AutoScaleVertical(bool on) { m_flags = on ? (m_flags | VF_STRETCHW) : (m_flags & ~VF_STRETCHW); }
    std::uint8_t Flags() const { return m_flags; }
    int LoopCount() const { return m_loops; }
    const std::string& VideoName() const { return m_name; }
    NVantorra::IResrcTexture* VideoTexture() const { return m_texture; }

    void OnCreate(CCreateEvent*) override {}
    void OnResize(CResizeEvent*) override {}
    void OnBeginDraw(CDrawEvent* event) override;
    void OnDraw(CDrawEvent* event) override;

private:
    bool Open(enVideoType type, const std::string& name);
    void CreateTexture();
    void ReleaseTexture();
    void DestroyPlayer();
    void ReleaseVideo();
    // The quad of the video's size (stretched by the flags) at the widget's screen position.
    void DrawQuad(CDrawEvent* event, NVantorra::IResrcTexture* texture);

    NOrvane::Media::ITextureVideoPlayer* m_player = nullptr;
    NVantorra::IResrcVideo* m_video = nullptr;
    NVantorra::IResrcTexture* m_texture = nullptr;
    int m_texWidth = 0;
    int m_texHeight = 0;
    tagVideoInfos m_info;
    int m_creationParam = 23;
    std::uint8_t m_flags = VF_STRETCHW | VF_STRETCHH;
    int m_loops = 0;
    std::string m_name;
    enVideoType m_type = VIDEO_NONE;
};

}  // namespace NVelLib
