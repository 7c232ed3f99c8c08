/*
 * Plays a video from the archives inside a widget, using an engine resource for ".mvx" and a media
 * player for ".wmv". SetVideo chooses by the name's ending and Open sets m_type, which the
 * playing, seeking and drawing methods use to pick the object to drive. OnBeginDraw prepares the
 * texture that receives the player's frames, and OnDraw shows the current picture. The end of a
 * video is noticed only in OnDraw, which then loops or stops and emits sig_ended, so a widget that
 * is not drawn reports no end.
 */
#include "Drawables/CVideoMVX.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include "OrvaneMedia.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace NVelLib {

// Signals carry copies of members (int{m_value}): a slot may delete the widget, and the slots
// connected after it still read their argument.
namespace {
constexpr const char* kSource = "VELVideoMVX";
// Shared by all widgets, so that each blank texture is loaded under a name of its own.
int g_textureCounter = 0;

bool EndsWith(const std::string& name, const char* ext)
{
    // The first occurrence of the extension must stand at the end (case-sensitive).
    const std::size_t at = name.find(ext);
    // For "intro.mvx" the match is at 5, and 5 + 4 equals the length 9. For "a.mvx.mvx" the first
    // match is at 1, and 5 is not 9, so the name is refused.
    return at != std::string::npos && at + std::strlen(ext) == name.size();
}

arc_container Archives()
{
    // Without an archive manager the result is 0, which Open treats as a video that cannot be
    // found.
    return g_pArchiveMgr ? reinterpret_cast<arc_container>(g_pArchiveMgr->ArchiveHandle()) : 0;
}
}  // namespace

CVideoMVX::CVideoMVX(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CVideoMVX::~CVideoMVX()
{
    // Stop comes first, as it needs m_type and the playing object; the calls after it let go of
    // both objects and the texture.
    Stop();
    ReleaseVideo();
    DestroyPlayer();
    ReleaseTexture();
}

void CVideoMVX::ReleaseVideo()
{
    if (m_video)
        m_video->Release();
    m_video = nullptr;
}

const std::string& CVideoMVX::ClassName() const
{
    return ClassNames::CVideoMVX;
}

void CVideoMVX::DestroyPlayer()
{
    if (!m_player)
        return;
    m_player->Stop();
    m_player->Close();
    m_player->Destroy();
    // The null pointer makes a second call do nothing and tells Open to make a new player.
    m_player = nullptr;
}

void CVideoMVX::ReleaseTexture()
{
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
    // With the bit cleared, the next OnBeginDraw tries to create a texture again.
    m_flags &= ~VF_TEXTURE;
}

bool CVideoMVX::SetVideo(const std::string& name)
{
    // Must run before m_type changes, since Stop uses the type to find the object that is playing.
    Stop();
    if (name.empty()) {
        m_type = VIDEO_NONE;
        return false;
    }
    if (EndsWith(name, ".mvx"))
        return Open(VIDEO_MVX, name);
    if (EndsWith(name, ".wmv"))
        return Open(VIDEO_WMV, name);
    m_type = VIDEO_NONE;
    return false;
}

bool CVideoMVX::Open(enVideoType type, const std::string& name)
{
    const arc_container archives = Archives();
    // A refusal here leaves m_name and m_info as they were, but VIDEO_NONE keeps VideoInfo from
    // handing out the old values.
    if (name.empty() || !archives || !arc_Exists(archives, name.c_str())) {
        m_type = VIDEO_NONE;
        return false;
    }
    m_name = name;
    m_info = tagVideoInfos{};
    if (IsPlaying() && m_video)
        m_video->Stop();
    if (IsPlaying() && m_player)
        m_player->Stop();
    // A new video starts neither playing nor paused, while the loop and stretch bits stay.
    m_flags &= ~(VF_PLAYING | VF_PAUSED);
    m_loops = 0;
    // The type stays VIDEO_NONE until an object has really opened, so every failure below ends in
    // a false result.
    m_type = VIDEO_NONE;
    if (type == VIDEO_MVX) {
        ReleaseVideo();
        NVantorra::IResource* res = nullptr;
        try {
            if (g_pEngineResMgr)
                res = g_pEngineResMgr->Load(name.c_str(), NVantorra::RESRC_VIDEO, &m_creationParam, 0);
        } catch (NVantorra::IBaseException* e) {
            // The engine throws a pointer to a counted object, which the catcher has to release.
            if (e)
                e->Release();
            res = nullptr;
        }
        m_video = dynamic_cast<NVantorra::IResrcVideo*>(res);
        // A resource of another type fails the cast but still holds a reference, which is given
        // back here.
        if (!m_video && res)
            res->Release();
        if (m_video) {
            m_info.width = m_video->Width();
            m_info.height = m_video->Height();
            m_info.frames = m_video->FrameCount();
            m_info.length = static_cast<std::int32_t>(m_video->Length());
            m_type = VIDEO_MVX;
        }
    } else {
        std::string path = name;
        // The player gets the path with backslashes, "video\intro.wmv" for "video/intro.wmv"; the
        // archive check above used the name unchanged.
        std::replace(path.begin(), path.end(), '/', '\\');
        if (!m_player)
            m_player = NOrvane::Media::TextureVideoPlayer(archives);
        if (m_player->Open(path.c_str())) {
            // The new video may need another texture size, so the next OnBeginDraw replaces the
            // texture. The player itself is kept from one ".wmv" to the next.
            m_flags &= ~VF_TEXTURE;
            m_type = VIDEO_WMV;
            m_player->VideoSize(m_info.width, m_info.height);
            m_info.length = static_cast<std::int32_t>(m_player->Length());
        } else {
            DestroyPlayer();
        }
    }
    m_flags &= ~VF_PLAYING;
    return m_type != VIDEO_NONE;
}

// Starts the count of loops anew. A video already playing goes back to its beginning, and one
// marked as paused is started and halted at once.
void CVideoMVX::Play(bool loop)
{
    m_loops = 0;
    m_flags = loop ? (m_flags | VF_LOOP) : (m_flags & ~VF_LOOP);
    if (m_type == VIDEO_MVX && m_video) {
        try {
            if (IsPlaying())
                m_video->Stop();
            m_video->Start();
            if (IsPaused())
                m_video->Pause(true);
        } catch (NVantorra::IBaseException* e) {
            if (e)
                e->Release();
            m_flags &= ~VF_PLAYING;
            return;
        }
        m_flags |= VF_PLAYING;
        return;
    }
    if (m_type != VIDEO_WMV || !m_player)
        return;
    // Only a running video is rewound; otherwise the player goes on from its present position,
    // such as one set through VideoPositionMS.
    if (IsPlaying()) {
        m_player->Stop();
        m_player->Seek(0);
    }
    m_player->Play();
    if (IsPaused())
        m_player->Pause();
    m_flags |= VF_PLAYING;
}

// Without effect unless the video is playing. The player is also rewound, so the next Play begins
// at the start.
void CVideoMVX::Stop()
{
    if (!IsPlaying())
        return;
    m_loops = 0;
    m_flags &= ~VF_PLAYING;
    if (m_type == VIDEO_MVX && m_video)
        m_video->Stop();
    if (m_type == VIDEO_WMV && m_player) {
        m_player->Stop();
        m_player->Seek(0);
    }
}

void CVideoMVX::Pause(bool pause)
{
    m_flags |= VF_PAUSED;
    if (m_type == VIDEO_MVX && m_video)
        m_video->Pause(pause);
    if (m_type == VIDEO_WMV && m_player)
        m_player->Pause();
}

double CVideoMVX::VideoPositionMS() const
{
    if (m_type == VIDEO_MVX && m_video)
        return static_cast<double>(m_video->Position());
    return m_type == VIDEO_WMV && m_player ? m_player->Position() : 0.0;
}

void CVideoMVX::VideoPositionMS(const double& ms)
{
    if (m_type == VIDEO_MVX && m_video)
        m_video->Seek(static_cast<std::int64_t>(ms));
    if (m_type == VIDEO_WMV && m_player)
        m_player->Seek(ms);
}

// On false the caller's structure is left untouched.
bool CVideoMVX::VideoInfo(tagVideoInfos& info) const
{
    if (m_type == VIDEO_NONE)
        return false;
    info = m_info;
    return true;
}

void CVideoMVX::CreateTexture()
{
    if (!m_player || !g_pEngineResMgr)
        return;
    // The size is the one the player asks for its texture, which is kept apart from the picture
    // size in m_info.
    m_player->TextureSize(m_texWidth, m_texHeight);
    const std::string name = "VideoTexture_" + std::to_string(g_textureCounter++);
    NVantorra::TextureParam param;
    param.width = m_texWidth;
    param.height = m_texHeight;
    param.format = 21;
    param.levels = 1;
    ReleaseTexture();
    NVantorra::IResource* res = g_pEngineResMgr->Load(name.c_str(), NVantorra::RESRC_BLANKTEXTURE, &param, 0);
    m_texture = dynamic_cast<NVantorra::IResrcTexture*>(res);
    if (!m_texture) {
        if (res)
            res->Release();
        return;
    }
    std::uint32_t* pixels = m_texture->Lock();
    // Blanks the texture, so that nothing left in memory shows before the first frame arrives. At
    // four bytes a pixel, 640 by 480 takes 1228800 bytes.
    std::memset(pixels, 0, static_cast<std::size_t>(m_texWidth) * static_cast<std::size_t>(m_texHeight) * 4);
    m_texture->Unlock();
}

void CVideoMVX::OnBeginDraw(CDrawEvent* event)
{
    CDrawable::OnBeginDraw(event);
    if (!(m_flags & VF_TEXTURE)) {
        CreateTexture();
        // Set after CreateTexture, because ReleaseTexture inside it clears the bit. It is set even
        // if no texture came about, so the attempt is not repeated at every draw.
        m_flags |= VF_TEXTURE;
    }
}

void CVideoMVX::DrawQuad(CDrawEvent* event, NVantorra::IResrcTexture* texture)
{
    CRenderData* data = event->RenderData();
    if (!m_info.width || !m_info.height || !texture || !data || !data->m_pRenderer2D)
        return;
    // Each axis is stretched by itself: a 320 by 240 video in a 640 by 480 widget with only
    // VF_STRETCHW is drawn 640 by 240.
    int w = m_info.width, h = m_info.height, ww = 0, wh = 0;
    Size(ww, wh);
    if (m_flags & VF_STRETCHH)
        h = wh;
    if (m_flags & VF_STRETCHW)
        w = ww;
    data->m_pRenderer2D->SelectTexture(texture);
    // The source is the picture size, so any part of the texture beyond it is not drawn. The
    // absolute values turn a negative widget size into a positive one.
    data->m_pRenderer2D->BlitScaled(data->m_origin.x, data->m_origin.y, std::abs(w), std::abs(h), 0, 0, m_info.width,
                                    m_info.height);
}

void CVideoMVX::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    if (m_type == VIDEO_MVX) {
        if (!m_video || m_video->NothingToShow())
            return;
        DrawQuad(event, m_video->CurrentTexture());
        // Frames count from 0, so with 100 frames the end is at frame 99, which has been drawn
        // just before.
        if (IsPlaying() && m_video->CurrentFrame() + 1 == m_video->FrameCount()) {
            m_video->Stop();
            if (m_flags & VF_LOOP) {
                m_video->Start();
                ++m_loops;
            } else {
                m_flags &= ~VF_PLAYING;
            }
            // A looping video reports 1 at its first end, one without looping 0. The state is
            // settled before the signal, so a slot may call Play without having it undone here.
            sig_ended.emit(int{m_loops});
        }
        return;
    }
    if (m_type != VIDEO_WMV || !m_player || !IsPlaying())
        return;
    NOrvane::Media::FrameDesc frame;
    if (m_player->NewFrame(frame) && m_texture) {
        std::uint32_t* pixels = m_texture->Lock();
        const std::size_t room =
            static_cast<std::size_t>(m_texture->Width()) * static_cast<std::size_t>(m_texture->Height()) * 4;
        // Copies no more than the texture holds: a 64 by 64 texture has room for 16384 bytes, so
        // of a 20000 byte frame the rest is dropped.
        std::memcpy(pixels, frame.data, std::min<std::size_t>(room, frame.bytes));
        m_texture->Unlock();
    }
    // The size may have been unknown when the file was opened. DrawQuad draws nothing until both
    // values are set, so the player is asked again at each draw.
    if (m_info.width == 0 || m_info.height == 0) {
        int w = 0, h = 0;
        if (m_player->VideoSize(w, h) && w && h) {
            m_info.width = w;
            m_info.height = h;
        }
    }
    DrawQuad(event, m_texture);
    // Checked even if there is no texture to draw, so the end is still reported.
    if (m_player->EndReached()) {
        m_player->Stop();
        if (m_flags & VF_LOOP) {
            m_player->Seek(0);
            m_player->Play();
            ++m_loops;
        } else {
            m_flags &= ~VF_PLAYING;
        }
        sig_ended.emit(int{m_loops});
    }
}

bool CVideoMVX::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    if (!r.Read(file, GetName(), kSource, 400))
        return false;
    const std::string name = r.Text(4);
    const std::uint8_t* b = r.Data();
    // Replaces just the three bits the record holds; the playing, paused, loop and texture bits
    // keep their values.
    m_flags =
        static_cast<std::uint8_t>((m_flags & ~(VF_OPTION | VF_STRETCHW | VF_STRETCHH)) | (b[260] ? VF_STRETCHH : 0) |
                                  (b[261] ? VF_STRETCHW : 0) | (b[262] ? VF_OPTION : 0));
    // The result is not used: a record with an empty or missing video still loads, and the widget
    // then has no video.
    SetVideo(name);
    return true;
}

bool CVideoMVX::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    r.Text(4, m_name);
    // Height comes before width in the record, as LoadProperties reads it. Each bit is stored as a
    // byte of 0 or 1, while a load takes any non-zero byte as set.
    r.Data()[260] = (m_flags & VF_STRETCHH) ? 1 : 0;
    r.Data()[261] = (m_flags & VF_STRETCHW) ? 1 : 0;
    r.Data()[262] = (m_flags & VF_OPTION) ? 1 : 0;
    return r.Write(file, GetName(), kSource, 430);
}

CDrawable* CVideoMVX::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CVideoMVX> v(new CVideoMVX(name, parent, ID_NONE));
    // If the record cannot be read the widget is deleted and the caller gets null, so the result
    // has to be tested.
    if (!v->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 460, 0u, name);
        return nullptr;
    }
    v->Initialized(true);
    return v.release();
}

// The widget starts without a video, so Play starts nothing until SetVideo has succeeded.
CDrawable* CVideoMVX::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* v = new CVideoMVX(name, parent, ID_NONE);
    v->Initialized(true);
    return v;
}

}  // namespace NVelLib
