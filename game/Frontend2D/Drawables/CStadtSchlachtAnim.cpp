/*
 * Plays a soldier animation from a sprite sheet and fades it, driven by two separate clocks. Timer
 * events advance frame up to the last one in the table, then AnimationEnded fires. Each
 * OnBeginDraw moves alpha by the time the frame took, and FadeEnded fires when the fade is
 * complete. OnDraw merely shows the frame and alpha these two have left. Choosing the start frame
 * and starting the timer are left to the owner.
 */
#include "Frontend2D/Drawables/CStadtSchlachtAnim.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/CTimerManager.h"
#include "Src/VelLibEngine.h"

#include <array>
#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(114, &CStadtSchlachtAnim::CreateDrawable,
                                                   &CStadtSchlachtAnim::CreateDrawableRaw);

using SFrames = CStadtSchlachtAnim::SFrames;

// One nation's block: side 0 kinds 0-7, then side 1 kinds 0-7. The four nations share it.
constexpr std::array<SFrames, 16> kBlock = {{{80, 89},
                                             {0, 9},
                                             {90, 99},
                                             {90, 99},
                                             {10, 19},
                                             {20, 29},
                                             {30, 39},
                                             {100, 109},
                                             {110, 119},
                                             {40, 49},
                                             {120, 129},
                                             {120, 129},
                                             {50, 59},
                                             {60, 69},
                                             {130, 139},
                                             {70, 79}}};

}  // namespace

const SFrames* CStadtSchlachtAnim::Frames(int nation, int side, int kind)
{
    // A new object has nation 4 and kind -1, so it has no frames until its owner sets both.
    if (nation < 0 || nation > 3 || side < 0 || side > 1 || kind < 0 || kind > 7)
        return nullptr;
    // The nation is checked but does not enter the index: side 1, kind 2 reads entry 2 + 8 = 10,
    // frames 120 to 129.
    return &kBlock[static_cast<std::size_t>(kind + 8 * side)];
}

CStadtSchlachtAnim::CStadtSchlachtAnim(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
    m_sheet.Load(NVelLib::g_pEngineResMgr, SHEET);
    m_background.Load(NVelLib::g_pEngineResMgr, BACKGROUND);
}

CStadtSchlachtAnim::~CStadtSchlachtAnim()
{
    // A timer still set is taken out of the manager, so that it does not fire for a drawable that
    // is gone.
    if (timer != nullptr)
        if (NVelLib::CTimerManager* timers = NVelLib::WidgetTimers(*this))
            timers->RemoveTimer(timer);
}

NVelLib::CDrawable* CStadtSchlachtAnim::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                       NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CStadtSchlachtAnim>(name, parent, file);
}

NVelLib::CDrawable* CStadtSchlachtAnim::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CStadtSchlachtAnim>(name, parent);
}

const std::string& CStadtSchlachtAnim::ClassName() const
{
    static const std::string name = "CStadtSchlachtAnim";
    return name;
}

void CStadtSchlachtAnim::OnTimer(NVelLib::CTimerEvent* event)
{
    // Ticks of other timers are ignored, as is a late tick that arrives after the animation has
    // ended.
    if (event == nullptr || timer == nullptr || event->Timer() != timer)
        return;
    ++frame;
    // A nation or side outside the table has no frames to step through: the animation ends.
    const SFrames* frames = Frames(nation, side, kind);
    // Side 0, kind 0 started at frame 80 goes on for eight ticks and ends on the ninth, at 89,
    // which then stays on view.
    if (frames != nullptr && frame < frames->last)
        return;
    // Takes the increment back, so the picture stays as it was.
    if (frames == nullptr)
        --frame;
    if (NVelLib::CTimerManager* timers = NVelLib::WidgetTimers(*this))
        timers->RemoveTimer(timer);
    // Cleared before the signal, so a listener can set a new timer without this line wiping it
    // out.
    timer = nullptr;
    AnimationEnded.emit();
}

void CStadtSchlachtAnim::FadeStep(std::uint32_t frameMs)
{
    // A duration of 0 counts as 1 ms, which avoids dividing by zero and completes the fade in the
    // first frame that lasts at least 1 ms.
    const std::uint32_t duration = fadeDuration == 0 ? 1u : fadeDuration;
    // The step is the frame's share of 255, truncated: 16 ms of 1000 gives 4, so a full fade-out
    // at that pace takes 64 frames.
    const std::uint32_t step = static_cast<std::uint32_t>(std::uint64_t(frameMs) * 255 / duration);
    if (fade == FADE_OUT) {
        // Compared before subtracting, because the unsigned alpha would wrap round below 0.
        if (step >= alpha) {
            alpha = 0;
            // Set before the signal, so a listener can start the next fade from its handler.
            fade = FADE_NONE;
            FadeEnded.emit();
        } else {
            alpha = static_cast<std::uint8_t>(alpha - step);
        }
    } else if (fade == FADE_IN) {
        // The sum is 32 bits wide and can pass 255: alpha 250 with step 8 gives 258 and ends the
        // fade.
        if (alpha + step >= 255) {
            alpha = 255;
            fade = FADE_NONE;
            FadeEnded.emit();
        } else {
            alpha = static_cast<std::uint8_t>(alpha + step);
        }
    }
}

void CStadtSchlachtAnim::OnBeginDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnBeginDraw(event);
    // The fade runs on drawing time, so it goes on even when no animation timer is set.
    FadeStep(NDrawSupport::FrameTime(*this));
}

void CStadtSchlachtAnim::OnDraw(NVelLib::CDrawEvent* event)
{
    // If the base's draw leads to this object's destruction, the token expires and no member may
    // be touched any more.
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D || alpha == 0)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // The fade's colour is given back afterwards, so no drawable after this one is faded by it.
    const std::uint32_t oldColour =
        static_cast<std::uint32_t>(data->SetConstantColor((static_cast<std::uint32_t>(alpha) << 24) | 0x00FFFFFFu));
    const int x = data->m_origin.x;
    const int y = data->m_origin.y;
    if (m_background) {
        r->SelectTexture(m_background.Get());
        r->Blit(x, y, 0, 0, m_background->Width(), m_background->Height());
    }
    // At the initial frame of -1 the background is shown alone.
    if (frame >= 0 && m_sheet) {
        r->SelectTexture(m_sheet.Get());
        // Cells are counted row by row: frame 47 is column 7, row 4, at 259, 148 in the sheet.
        r->Blit(x + 2, y + 2, (frame % COLUMNS) * CELL, (frame / COLUMNS) * CELL, CELL, CELL);
    }
    data->SetConstantColor(oldColour);
}
