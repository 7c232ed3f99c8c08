/*
 * Turns pictures from several sources into one engine texture and draws it with a colour whose
 * alpha can be faded. The loaders decode into an SPicture and pass through Finish, which runs an
 * optional slot on the pixels, while CreateImage copies raw pixels and goes straight to
 * MakeTexture. FadeIn and FadeOut merely start the fade; OnDraw advances it and writes the alpha
 * into the draw colour. The object owns the texture and lets it go on a new picture, on
 * destruction and in some failed loads.
 */
#include "Frontend2D/Drawables/CDynamicImg.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <cstdio>
#include <cstring>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(110, &CDynamicImg::CreateDrawable, &CDynamicImg::CreateDrawableRaw);

}  // namespace

CDynamicImg::CDynamicImg(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CDynamicImg::~CDynamicImg()
{
    ReleaseTexture();
}

NVelLib::CDrawable* CDynamicImg::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CDynamicImg>(name, parent, file);
}

NVelLib::CDrawable* CDynamicImg::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CDynamicImg>(name, parent);
}

const std::string& CDynamicImg::ClassName() const
{
    static const std::string name = "CDynamicImg";
    return name;
}

void CDynamicImg::ReleaseTexture()
{
    m_texture.reset();
}

// The old texture goes first, so a failure here leaves the image empty.
bool CDynamicImg::MakeTexture(const std::string& name, const SPicture& picture)
{
    ReleaseTexture();
    NVantorra::TextureParam param;
    param.width = picture.width;
    param.height = picture.height;
    auto texture = std::make_unique<Texture>();
    if (!texture->Load(NVelLib::g_pEngineResMgr, name.c_str(), &param))
        return false;
    std::uint32_t* px = (*texture)->Lock();
    if (px == nullptr)
        return false;
    // The byte count comes from the pixel vector, so it has to match the width and height the
    // texture was made with; Finish and CreateImage see to that.
    std::memcpy(px, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    (*texture)->Unlock();
    // Handed over after it has been filled; on the earlier returns the local pointer frees the
    // half-made texture.
    m_texture = std::move(texture);
    m_pictureRect = NVelLib::CRect(0, 0, picture.height, picture.width);
    return true;
}

bool CDynamicImg::Finish(const std::string& textureName, SPicture& picture, const ProcessSlot* process)
{
    if (process != nullptr) {
        // The slot is run through a local signal, so it is called before emit returns and the
        // connection ends with this block.
        sigc::signal<void(SPicture&)> once;
        once.connect(*process);
        once.emit(picture);
        // The slot may not change the picture's size.
        if (picture.width < 1 || picture.height < 1 ||
            picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
            // The fields are checked against each other: 64 by 32 needs exactly 2048 pixels. On a
            // mismatch the previous picture is dropped too.
            ReleaseTexture();
            return false;
        }
    }
    return MakeTexture(textureName, picture);
}

bool CDynamicImg::LoadImage(const std::string& file, const ProcessSlot* process)
{
    SPicture picture;
    int code = 0;
    if (!NDrawSupport::ReadArchivePicture(file, picture, code))
        return false;
    // Set once decoding has worked but before the slot and the texture, so FileName() names this
    // file even if Finish then fails.
    m_fileName = file;
    return Finish(file, picture, process);
}

bool CDynamicImg::LoadImageFromDisk(const std::string& file, const ProcessSlot* process)
{
    SPicture picture;
    int code = 0;
    if (!NDrawSupport::ReadDiscPicture(file, picture, code)) {
        // A missing file is an ordinary case: nothing is logged and the current picture stays.
        if (code == NVantorra::ERR_NOT_FOUND)
            return false;
        if (NVelLib::g_pLogger)
            NVelLib::g_pLogger->Add(NVelLib::CLogger::WARNING, "CDynamicImg.cpp", __LINE__,
                                    "(%s): couldn't load image \"%s\"!\n", GetName().c_str(), file.c_str());
        ReleaseTexture();
        return false;
    }
    m_fileName = file;
    return Finish(file, picture, process);
}

bool CDynamicImg::LoadImageFromMemory(const void* data, std::size_t size, const std::string& type)
{
    SPicture picture;
    int code = 0;
    if (data == nullptr || !NDrawSupport::DecodePicture(data, size, type.c_str(), picture, code))
        return false;
    // No slot is run and the stored file name is left as it was.
    return Finish("CDynamicImg", picture, nullptr);
}

bool CDynamicImg::CreateImage(const std::uint32_t* pixels, int width, int height, int pitch)
{
    // Released before the arguments are tested, so a call with bad arguments empties the image.
    ReleaseTexture();
    if (pixels == nullptr || width < 1 || height < 1 || pitch < width * 4)
        return false;
    SPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(std::size_t(width) * std::size_t(height));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    // Copying by rows drops the padding: with a width of 3 and a pitch of 16, 12 of each 16 bytes
    // are taken.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.pixels.data() + std::size_t(y) * std::size_t(width),
                    bytes + std::size_t(y) * std::size_t(pitch), std::size_t(width) * 4);
    char name[64];
    // The sizes are written in hexadecimal: 256 by 64 gives "CDynamicImg_100_40".
    std::snprintf(name, sizeof name, "CDynamicImg_%x_%x", static_cast<unsigned>(width), static_cast<unsigned>(height));
    return MakeTexture(name, picture);
}

void CDynamicImg::FadeIn(std::uint32_t ms)
{
    // Starts from alpha 0 even when the picture is already visible.
    fade.Start(0, 255, ms, false, 0);
}

void CDynamicImg::FadeOut(std::uint32_t ms)
{
    // Starts from the present alpha, so a half-faded picture does not jump: colour 0x80FFFFFF
    // begins at 128.
    fade.Start(static_cast<std::int32_t>(m_colour >> 24), 0, ms, false, 0);
}

void CDynamicImg::OnDestroy(NVelLib::CDestroyEvent* event)
{
    ReleaseTexture();
    CDrawable::OnDestroy(event);
}

void CDynamicImg::OnDraw(NVelLib::CDrawEvent* event)
{
    // The base handler and the fade step may lead to this drawable being deleted. The token is
    // checked after both, before a member is touched again.
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    // While a fade runs it overrides the alpha given to SetColour; when idle the colour is left
    // alone. The fade advances even when there is no texture to draw.
    if (fade.Direction() != CTimedValue::DIR_IDLE) {
        fade.Step();
        if (alive.expired())
            return;
        // Replaces just the top byte: value 128 turns 0xFFFF0000 into 0x80FF0000.
        m_colour = (static_cast<std::uint32_t>(fade.Value() & 0xFF) << 24) | (m_colour & 0x00FFFFFFu);
    }
    NVelLib::CRenderData* data = event->RenderData();
    NVantorra::IResrcTexture* texture = GetTexture();
    if (!data || !data->m_pRenderer2D || texture == nullptr)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(m_colour));
    r->SelectTexture(texture);
    r->SetColorOp(colourOp);
    {
        const NDrawSupport::CClipScope scope(r);
        // An empty rectangle means no extra clipping. The clip is in drawable coordinates, so the
        // origin is added.
        if (clip.Width() > 0 && clip.Height() > 0) {
            r->SetClipMode(NVantorra::R2D_CLIP_ON);
            r->SetClipRect(NVantorra::ClipRect{data->m_origin.x + clip.left, data->m_origin.y + clip.top,
                                               data->m_origin.x + clip.right, data->m_origin.y + clip.bottom});
        }
        // The drawn size comes from m_pictureRect, while the source runs from its left and top to
        // the texture's far edges: left 16 in a texture 64 wide leaves 48 columns.
        r->BlitScaled(data->m_origin.x, data->m_origin.y, m_pictureRect.Width(), m_pictureRect.Height(),
                      m_pictureRect.left, m_pictureRect.top, texture->Width() - m_pictureRect.left,
                      texture->Height() - m_pictureRect.top);
    }
    // The previous operation is not read back; the renderer is left at 7, the default of colourOp.
    r->SetColorOp(7);
    data->SetConstantColor(oldColour);
}
