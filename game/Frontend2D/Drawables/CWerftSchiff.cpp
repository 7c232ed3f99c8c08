/*
 * Cross-fades two pictures from a single fade value v: the ship is blitted with alpha v, then the
 * shipyard picture over it with alpha 255 - v. The owner picks a ship type and starts a fade in
 * one direction, and OnDraw steps it while it runs. The end of a fade is therefore reported from
 * inside a draw call, which is why drawing checks that the object still exists before it goes on.
 */
#include "Frontend2D/Drawables/CWerftSchiff.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CTM2ExtLoader.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <algorithm>
#include <cstdio>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(115, &CWerftSchiff::CreateDrawable,
                                                   &CWerftSchiff::CreateDrawableRaw);

}  // namespace

CWerftSchiff::CWerftSchiff(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CWerftSchiff::~CWerftSchiff() = default;

NVelLib::CDrawable* CWerftSchiff::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CWerftSchiff>(name, parent, file);
}

NVelLib::CDrawable* CWerftSchiff::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CWerftSchiff>(name, parent);
}

const std::string& CWerftSchiff::ClassName() const
{
    static const std::string name = "CWerftSchiff";
    return name;
}

void CWerftSchiff::StartFadeIn()
{
    // A repeated call during a rising fade must not restart it, or the ship would jump back to
    // invisible and FadeEnded would come later.
    if (m_fade.Direction() == CTimedValue::DIR_RISING)
        return;
    m_fade.Start(0, 255, FADE_MS, false, 0);
    m_fade.signalEnd.connect([this] { FadeEnded.emit(1); });
}

void CWerftSchiff::StartFade()
{
    if (m_fade.Direction() == CTimedValue::DIR_FALLING)
        return;
    m_fade.Start(255, 0, FADE_MS, false, 0);
    m_fade.signalEnd.connect([this] { FadeEnded.emit(0); });
}

void CWerftSchiff::OnCreate(NVelLib::CCreateEvent* event)
{
    NVelLib::CDrawable::OnCreate(event);
    NSeaMap::LoadEnginePicture(m_picture, PICTURE);
}

void CWerftSchiff::OnDraw(NVelLib::CDrawEvent* event)
{
    // The fade's end may delete the drawable.
    const std::weak_ptr<void> alive = AliveToken();
    // The step comes before the value is read, so this frame already shows the new mix.
    if (m_fade.Direction() != CTimedValue::DIR_IDLE)
        m_fade.Step();
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const auto v = static_cast<std::uint32_t>(std::clamp(m_fade.Value(), 0, 255));
    // NO_SHIP (255) fails the test against 18, so without a ship only the shipyard picture is
    // drawn.
    if (v > 0 && m_shipType < 18) {
        if (CExtFeature* ships = GetExtLoader().CallFeature(1)) {
            // The extension draws outside the 2D batch, so the batch is closed for it and opened
            // again for the blits below.
            r->EndBatch();
            ships->ShowShip(m_shipType, m_flag);
            r->BeginBatch();
        }
        // The engine has no ship models: the ship of the type is shown from the side, as it lies
        // in a harbour, in the middle of the drawable.
        if (m_sideType != m_shipType) {
            char file[48];
            std::snprintf(file, sizeof file, SIDE_VIEW, unsigned(m_shipType));
            m_side = NSeaMap::PicturePtr();
            NSeaMap::LoadEnginePicture(m_side, file);
            m_sideType = m_shipType;
        }
        if (NVantorra::IResrcTexture* side = m_side.Get()) {
            int w = 0, h = 0;
            Size(w, h);
            r->SelectTexture(side);
            r->SetColorOp(7);
            const std::uint32_t previous = r->SetConstantColor((v << 24) | 0xFFFFFFu);
            // Centred on the drawable: in a width of 400 a picture 300 wide starts at 50, and one
            // 500 wide starts at -50 and overhangs both sides equally.
            r->Blit(data->m_origin.x + (w - int(side->Width())) / 2, data->m_origin.y + (h - int(side->Height())) / 2,
                    0, 0, side->Width(), side->Height());
            r->SetConstantColor(previous);
        }
    }
    if (NVantorra::IResrcTexture* picture = m_picture.Get()) {
        r->SelectTexture(picture);
        r->SetColorOp(7);
        // The counterpart of the ship's alpha: at v = 64 this picture has 191, at v = 255 it has 0
        // and the ship shows fully.
        const std::uint32_t previous = r->SetConstantColor(((255u - v) << 24) | 0xFFFFFFu);
        r->Blit(data->m_origin.x, data->m_origin.y, 0, 0, picture->Width(), picture->Height());
        r->SetConstantColor(previous);
    }
}
