/*
 * Lays out a storm's clouds at random inside a disc and draws them with rain, lightning and a
 * looped sound. The radius, the cloud count and the picture sizes filled in by OnCreate must be
 * set before GenerateClouds, which uses them all. Cloud positions are relative to the drawable.
 * OnDraw also drives the storm over time: it starts the sound, schedules the lightning and starts
 * each strike, and the animation's finished handler clears the way for the next. Layout and
 * lightning draw from the same generator.
 */
#include "screens/seamap/CSeamapStorm.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CSfxManager.h"

#include "Src/CEvent.h"
#include "Src/VelLibEngine.h"

#include "Win32Compat.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(132, &CSeamapStorm::CreateDrawable,
                                                   &CSeamapStorm::CreateDrawableRaw);

// Fill attempts per cloud before the last attempt is taken as it is.
constexpr int kAttempts = 51;

// Rounds toward zero, so 201 gives 50. A core is half the picture in each direction, which leaves
// a quarter as the margin on each side.
int Quarter(int v)
{
    return static_cast<int>(v * 0.25);
}

}  // namespace

CSeamapStorm::CSeamapStorm(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CSeamapStorm::~CSeamapStorm() = default;

NVelLib::CDrawable* CSeamapStorm::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeamapStorm>(name, parent, file);
}

NVelLib::CDrawable* CSeamapStorm::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeamapStorm>(name, parent);
}

const std::string& CSeamapStorm::ClassName() const
{
    static const std::string name = "CSeamapStorm";
    return name;
}

void CSeamapStorm::SetRadius(int r)
{
    // Clouds already placed stay where they are; a new radius reaches them only through another
    // GenerateClouds.
    m_radius = r;
    SetSize(2 * r, 2 * r);
}

void CSeamapStorm::SetSizes(const std::array<CRect, 3>& clouds, CRect rain, CRect lightning)
{
    // OnCreate fills the same fields, so sizes given here must be set after it to last.
    m_cloudSize = clouds;
    m_rainSize = rain;
    m_lightningSize = lightning;
}

void CSeamapStorm::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    // Clouds and rain start at once and keep running. The lightning is only loaded here; OnDraw
    // starts it for each strike.
    for (std::size_t k = 0; k < 3; ++k) {
        m_cloudAnims[k].Load(CLOUD_ANIMATIONS[k]);
        m_cloudAnims[k].Start(true);
        m_cloudAnims[k].GetStdSize(m_cloudSize[k]);
    }
    m_rain.Load(RAIN_ANIMATION);
    m_rain.Start(true);
    m_rain.GetStdSize(m_rainSize);
    m_lightning.Load(LIGHTNING_ANIMATION);
    m_lightning.GetStdSize(m_lightningSize);
    // The strike plays once, and its end clears m_lightningActive. Without that, OnDraw would
    // never schedule another one.
    m_lightning.AddAnimFinishedHandler([this] { OnLightningFinished(); });
    m_lightning.Repeat(false);
    NSeaMap::LoadEnginePicture(m_glow, GLOW_TEXTURE);
}

// Builds a core of half the picture size centred on p. A 200 x 160 picture at (300, 300) gives a
// core from (250, 260) to (350, 340), and PictureCorner then returns (200, 220).
CStormCloud CSeamapStorm::CloudAt(int kind, CPoint p) const
{
    const CRect& size = m_cloudSize[std::size_t(kind)];
    const int w = static_cast<int>(size.Width() * 0.5), h = static_cast<int>(size.Height() * 0.5);
    CStormCloud c;
    c.kind = kind;
    c.core.left = p.x - std::abs(w) / 2;
    c.core.top = p.y - std::abs(h) / 2;
    c.core.right = c.core.left + w;
    c.core.bottom = c.core.top + h;
    return c;
}

// Cores that merely touch do not overlap: a right edge of 100 against a left edge of 100 gives a
// width of 0.
bool CSeamapStorm::CoresOverlap(const CRect& a, const CRect& b)
{
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0;
}

// Testing the four corners is enough because a disc is convex. The cast does not change the
// outcome, as the radius is a whole number: with radius 100 a distance of 99.9 passes and 100
// fails.
bool CSeamapStorm::IsCoreInsideCircle(const CRect& core) const
{
    const CPoint corners[4] = {
        {core.left, core.top}, {core.right, core.top}, {core.left, core.bottom}, {core.right, core.bottom}};
    for (const CPoint& p : corners) {
        const double dx = p.x - m_radius, dy = p.y - m_radius;
        if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) >= m_radius)
            return false;
    }
    return true;
}

bool CSeamapStorm::IsInAnyCore(const std::vector<CStormCloud>& clouds, CPoint p)
{
    // Edges count as inside here, unlike in CoresOverlap.
    for (const CStormCloud& c : clouds)
        if (c.core.top <= p.y && p.y <= c.core.bottom && c.core.left <= p.x && p.x <= c.core.right)
            return true;
    return false;
}

void CSeamapStorm::PlaceRing()
{
    const auto r = static_cast<unsigned>(m_radius);
    // Tries 36 places, 10 degrees apart, on a circle 50 pixels inside the rim; the last factor is
    // 1/180 and gives radians. With radius 200 the first place is (350, 200).
    for (int a = 0; a < 360; a += 10) {
        const float t = static_cast<float>(a) * 3.1415927f * 0.0055555557f;
        const float ring = static_cast<float>(m_radius - 50);
        const CPoint p(static_cast<int>(static_cast<float>(r) + ring * std::cos(t)),
                       static_cast<int>(static_cast<float>(r) + ring * std::sin(t)));
        // Draws a kind for every angle, even when the cloud is then dropped for overlapping an
        // earlier one. cloudCount is not consulted, so a ring that already reaches it leaves the
        // fill loop with nothing to add.
        const CStormCloud c = CloudAt(m_rand.Next() % 3, p);
        bool free = true;
        for (const CStormCloud& o : m_clouds)
            free = free && !CoresOverlap(c.core, o.core);
        if (free)
            m_clouds.push_back(c);
    }
}

void CSeamapStorm::GenerateClouds()
{
    m_clouds.clear();
    // Also restarts the number sequence that OnDraw uses for lightning. The same seed, radius,
    // sizes and count give the same clouds.
    m_rand.Seed(fixedSeed ? *fixedSeed : static_cast<std::uint32_t>(std::time(nullptr)));
    // A storm without room draws no clouds (the fill would find no point in the disc).
    if (m_radius <= 0)
        return;
    PlaceRing();
    const auto span = static_cast<unsigned>(2 * m_radius);
    while (static_cast<int>(m_clouds.size()) < cloudCount) {
        const int kind = m_rand.Next() % 3;
        CStormCloud cloud;
        // The bound ends the search when the disc is crowded. A cloud kept after the last attempt
        // may cover others or stick out of the disc. Only its centre is tested against other
        // cores, so even accepted cores can overlap.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            CPoint p;
            // Draws points from the enclosing square until one falls in the disc, which about four
            // in five do. The early return for an empty radius keeps span from being zero and this
            // loop from running for ever.
            do {
                p.x = static_cast<int>(static_cast<unsigned>(m_rand.Next()) % span);
                p.y = static_cast<int>(static_cast<unsigned>(m_rand.Next()) % span);
            } while (static_cast<int>(std::sqrt(double(p.x - m_radius) * (p.x - m_radius) +
                                                double(p.y - m_radius) * (p.y - m_radius))) >= m_radius);
            cloud = CloudAt(kind, p);
            if (IsCoreInsideCircle(cloud.core) && !IsInAnyCore(m_clouds, p))
                break;
        }
        m_clouds.push_back(cloud);
    }
}

CPoint CSeamapStorm::PictureCorner(const CStormCloud& cloud) const
{
    const CRect& size = m_cloudSize[std::size_t(cloud.kind)];
    return CPoint(cloud.core.left - Quarter(size.Width()), cloud.core.top - Quarter(size.Height()));
}

void CSeamapStorm::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;

    CPoint pos;
    Pos(pos);
    int w = 0, h = 0;
    Size(w, h);
    const CPoint centre(pos.x + w / 2, pos.y + h / 2);
    const CRect display = NSeaMap::DisplayRect();
    // The sound position is measured from the middle of the display: a storm centred at (500, 300)
    // on an 800 x 600 display gives (100, 0).
    const CPoint sound(centre.x - display.Width() / 2, centre.y - display.Height() / 2);
    CSfxManager& sfx = GetSfxManager();
    if (!m_soundStarted) {
        sfx.PlayStorm(sound.x, sound.y);
        m_soundStarted = true;
    }
    // Passes the position on only when it has changed, so a storm at rest does not call the sound
    // manager every frame.
    if (!(sound == m_soundPos)) {
        sfx.SetLoopPosition(sound.x, sound.y);
        m_soundPos = sound;
    }

    data->SetConstantColor(0xFFFFFFFFu);
    r->SetColorOp(7);
    const std::uint32_t now = timeGetTime();
    // Zero in m_nextLightning means that nothing is scheduled. With no strike running, the next is
    // set 500 to 10499 milliseconds ahead. Once that time has passed, a strike starts and the
    // field returns to zero until the animation has finished. The test for clouds protects the
    // modulo below.
    if (!m_lightningActive && m_nextLightning == 0) {
        m_nextLightning = static_cast<std::uint32_t>(m_rand.Next() % 10000) + now + 500;
    } else if (m_nextLightning != 0 && m_nextLightning < now && !m_clouds.empty()) {
        m_lightning.Start(true);
        m_lightningActive = true;
        // Thunder needs the storm's centre on the display, but the strike itself runs either way.
        if (display.Contains(centre))
            sfx.Play(THUNDER_SOUND);
        const CStormCloud& c = m_clouds[std::size_t(m_rand.Next()) % m_clouds.size()];
        const CRect& size = m_cloudSize[std::size_t(c.kind)];
        // Centres the bolt across the cloud picture, 40 pixels below its top. A core starting at
        // 250 in a 200 wide picture with a 60 wide bolt gives x 270.
        m_lightningPos = CPoint(c.core.left - Quarter(size.Width()) + (size.Width() - m_lightningSize.Width()) / 2,
                                c.core.top - Quarter(size.Height()) + 40);
        m_nextLightning = 0;
    }
    if (m_lightningActive) {
        data->SetConstantColor(0xFFFFFFFFu);
        r->SetColorOp(3);
        CPoint at = m_lightningPos;
        m_lightning.DrawAt(data, at);
    }
    r->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
    // All the rain is drawn before any cloud, so the clouds cover its upper part.
    for (const CStormCloud& c : m_clouds) {
        const CRect& size = m_cloudSize[std::size_t(c.kind)];
        CPoint at(c.core.left - Quarter(size.Width()) + (size.Width() - m_rainSize.Width()) / 2,
                  c.core.top - Quarter(size.Height()) + 40);
        m_rain.DrawAt(data, at);
    }
    // The top byte 0xAA draws the clouds at about two thirds of full strength, so the rain and the
    // bolt beneath stay visible.
    data->SetConstantColor(0xAAFFFFFFu);
    for (const CStormCloud& c : m_clouds) {
        CPoint at = PictureCorner(c);
        m_cloudAnims[std::size_t(c.kind)].DrawAt(data, at);
    }
    if (m_lightningActive && m_glow) {
        data->SetConstantColor(0xFFFFFFFFu);
        r->SetColorOp(3);
        r->SelectTexture(m_glow.Get());
        // Blit needs the origin added here, whereas the DrawAt calls above pass positions relative
        // to the drawable.
        r->Blit(data->m_origin.x + m_lightningPos.x - 50, data->m_origin.y + m_lightningPos.y - 130, 0, 0,
                m_glow->Width(), m_glow->Height());
        r->SelectTexture(nullptr);
    }
    data->SetConstantColor(0xFFFFFFFFu);
}

void CSeamapStorm::OnClip(NVelLib::CClipEvent* event)
{
    CDrawable::OnClip(event);
    // Cloud pictures reach a quarter of their size beyond their cores and so can extend past the
    // drawable's square; the wider clip leaves room for them.
    NSeaMap::WidenClip(event, 200);
}

void CSeamapStorm::OnShow(NVelLib::CShowEvent*)
{
}

void CSeamapStorm::OnHide(NVelLib::CShowEvent*)
{
    if (m_soundStarted)
        GetSfxManager().StopLoop();
}

void CSeamapStorm::OnDestroy(NVelLib::CDestroyEvent* event)
{
    GetSfxManager().StopLoop();
    // Lets a storm that is created again start its sound on its first draw.
    m_soundStarted = false;
    CDrawable::OnDestroy(event);
}

void CSeamapStorm::OnHit(NVelLib::CHitEvent* event)
{
    event->Ignore();
}
