/*
 * Wraps engine calls so that drawables get plain results: a frame time, a line, or pixels copied
 * into an SPicture. The archive path maps a file and passes its bytes to DecodePicture, while the
 * disc path lets the engine open the file itself. Both end in TakeImage, and engine exceptions are
 * turned into false plus a code.
 */
#include "Frontend2D/Drawables/DrawSupport.h"

#include "Src/CFrameClock.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibEngine.h"

namespace NDrawSupport {

std::uint32_t FrameTime(const NVelLib::CObject& object)
{
    NVelLib::CVantorraClient* client = object.Context().Get();
    if (client == nullptr || client->FrameClock() == nullptr)
        return 0;
    return client->FrameClock()->LastFrameTime();
}

// Neither data nor its renderer is checked, so callers must have both.
void Line(NVelLib::CRenderData* data, std::uint32_t colour, int x0, int y0, int x1, int y1)
{
    data->SetConstantColor(colour);
    const NVantorra::LinePoint points[2] = {{x0, y0}, {x1, y1}};
    data->m_pRenderer2D->DrawPolyline(points, 2);
}

namespace {

// Takes over the engine image: the pixels are copied first, as Release may free them, and the
// image must not be used afterwards.
bool TakeImage(NVantorra::IImage* image, SPicture& out)
{
    out.width = image->Width();
    out.height = image->Height();
    out.pixels.assign(image->Pixels(), image->Pixels() + std::size_t(out.width) * std::size_t(out.height));
    image->Release();
    return true;
}

}  // namespace

const char* PictureType(const std::string& file)
{
    // The search is case-sensitive and matches anywhere in the name, so "a.BMP" yields null.
    return file.find(".bmp") != std::string::npos ? "?.bmp" : nullptr;
}

bool DecodePicture(const void* data, std::size_t size, const char* type, SPicture& out, int& code)
{
    code = NVantorra::ERR_GENERIC;
    if (NVelLib::g_pEngineDevice == nullptr)
        return false;
    try {
        code = 0;
        return TakeImage(NVelLib::g_pEngineDevice->DecodeImage(data, size, type), out);
    } catch (NVantorra::IBaseException* e) {
        // The code is read before Release, after which the exception object may be gone.
        code = e->Code();
        e->Release();
        return false;
    }
}

bool ReadArchivePicture(const std::string& file, SPicture& out, int& code)
{
    code = 0;
    if (NVelLib::g_pEngineResMgr == nullptr)
        return false;
    const arc_container container = NVelLib::g_pEngineResMgr->Container();
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (arc_CreateMemMapped(container, file.c_str(), &data, &size) == 0)
        return false;
    const bool decoded = DecodePicture(data, size, PictureType(file), out, code);
    // Unmapped whether or not decoding worked; out holds its own copy of the pixels by then.
    arc_ReleaseMemMapped(container, file.c_str());
    return decoded;
}

bool ReadDiscPicture(const std::string& path, SPicture& out, int& code)
{
    code = NVantorra::ERR_GENERIC;
    if (NVelLib::g_pEngineDevice == nullptr)
        return false;
    try {
        code = 0;
        return TakeImage(NVelLib::g_pEngineDevice->ReadImageFile(path.c_str(), PictureType(path)), out);
    } catch (NVantorra::IBaseException* e) {
        code = e->Code();
        e->Release();
        return false;
    }
}

}  // namespace NDrawSupport
