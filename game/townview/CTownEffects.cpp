/*
 * Moves and draws the town's fires and smoke as flat sprites that carry a depth. Fires stay until
 * Clear and send out puffs at a fixed rate, while puffs drift, grow, fade and vanish when their
 * life runs out. UpdateAndDraw does both jobs in one call and still moves everything on when it
 * gets no renderer. LoadTextures has to run before drawing, and again after Clear, which drops the
 * textures along with the effects.
 */
#include "townview/CTownEffects.h"

#include "townview/CViewCamera.h"

#include "Src/VelLibEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Each of the four channels from end to start by the share of life left.
std::uint32_t Fade(float share, std::uint32_t start, std::uint32_t end)
{
    // A share of 1 gives the start colour and 0 the end colour. With a top byte of 0xB4 (180)
    // fading to 0, a share of 0.5 gives 90. The clamp keeps a channel from spilling into its
    // neighbour.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto s = static_cast<float>((start >> shift) & 0xFFu), e = static_cast<float>((end >> shift) & 0xFFu);
        const auto v = static_cast<std::int32_t>(share * (s - e) + e);
        out |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

bool Inside(int a, int b, int limit)
{
    // One edge inside is enough, so a sprite cut by the border is still drawn: edges -10 and 22
    // pass for a limit of 800.
    return (a >= 0 && a < limit) || (b >= 0 && b < limit);
}

}  // namespace

CTownEffects::~CTownEffects()
{
    // The engine may be gone at exit: the textures are only forgotten then.
    if (NVelLib::g_pEngineResMgr == nullptr)
        m_textures.fill(nullptr);
    Clear();
}

void CTownEffects::LoadTextures()
{
    NVantorra::IResourceManager* res = NVelLib::g_pEngineResMgr;
    for (int i = 0; i < 11; ++i) {
        char name[64];
        // Slot 0 holds the smoke; slots 1 to 10 hold the fire's frames 000 to 009.
        if (i == 0)
            std::snprintf(name, sizeof name, "Stadtansicht3D/KanonenRauch05.aim");
        else
            std::snprintf(name, sizeof name, "Stadtansicht3D/Fire_%03d.aim", i - 1);
        const int block[1] = {1};
        NVantorra::IResource* loaded =
            res != nullptr ? res->Load(name, NVantorra::RESRC_TRITEXTURE, block, 0) : nullptr;
        // Null when the load failed or gave something other than a texture; the slot is then
        // empty.
        auto* texture = dynamic_cast<NVantorra::IResrcTexture*>(loaded);
        NVantorra::IResrcTexture*& slot = m_textures[std::size_t(i)];
        if (slot != nullptr)
            slot->Release();
        slot = texture;
        // The slot takes a reference of its own before the one from loading is given back below,
        // so the texture survives that release.
        if (texture != nullptr)
            texture->AddRef();
        if (loaded != nullptr)
            loaded->Release();
    }
}

void CTownEffects::Clear()
{
    m_spawnTimer = 0;
    m_fireFrame = 0;
    m_puffs.clear();
    m_fires.clear();
    for (NVantorra::IResrcTexture*& t : m_textures) {
        if (t != nullptr)
            t->Release();
        t = nullptr;
    }
}

void CTownEffects::AddFire(std::int32_t id, float x, float y, float height, float groundY)
{
    // A fire beyond the limit is dropped without notice.
    if (m_fires.size() >= MaxFires)
        return;
    // Keeps the fires in rising order of y, so those further down the view are painted later and
    // cover those behind. Into 10, 20, 30 a new 20 goes before the old one.
    const auto at = std::find_if(m_fires.begin(), m_fires.end(), [y](const SFire& f) { return !(f.y < y); });
    m_fires.insert(at, SFire{id, x, y, height, groundY});
}

void CTownEffects::AddPuff(float x, float y, float height, float groundY, std::uint32_t start, std::uint32_t end)
{
    // The C library's numbers in the range 0-32767 the drift and the rise are made for.
    int (*random)() = m_random != nullptr ? m_random : &std::rand;
    // The mask holds any generator to 0-32767. The sideways drift then lies between about -11.5
    // and 11.5 a second, and the rise between 30 and about 50.3.
    const int r1 = random() & 0x7FFF;
    const int r2 = random() & 0x7FFF;
    SPuff p;
    p.life = p.totalLife = 8.0f;
    p.x = x;
    p.y = y;
    p.height = height;
    p.vx = static_cast<float>(r1 - 16384) * 0.0007f;
    p.vy = 0;
    p.vHeight = static_cast<float>(r2) * 0.00062f + 30.0f;
    p.width = p.spriteHeight = 30;
    p.growWidth = p.growHeight = 22;
    p.groundY = groundY;
    p.colour = p.startColour = start;
    p.endColour = end;
    m_puffs.push_back(p);
    // At the limit the oldest puff makes room, so new smoke always appears.
    if (m_puffs.size() > MaxPuffs)
        m_puffs.pop_front();
}

void CTownEffects::AddSmoke(float x, float y, float height, std::uint32_t startColour, std::uint32_t endColour)
{
    AddPuff(x, y, height, y, startColour, endColour);
}

void CTownEffects::AddBurst(float x, float y)
{
    auto add = [&](float life, float height, float vx, float vy, float vh, std::uint32_t start) {
        SPuff p;
        p.life = p.totalLife = life;
        p.x = x;
        p.y = y;
        p.height = height;
        p.vx = vx;
        p.vy = vy;
        p.vHeight = vh;
        p.width = 80;
        p.spriteHeight = 60;
        p.growWidth = p.growHeight = 15;
        p.groundY = y;
        p.colour = p.startColour = start;
        p.endColour = 0x00AAAA96u;
        m_puffs.push_back(p);
        if (m_puffs.size() > MaxPuffs)
            m_puffs.pop_front();
    };
    // Puff i leaves at an angle of i radians with a speed of i / 2, which spreads the hundred into
    // a flat disc without random numbers.
    for (int i = 0; i < 100; ++i) {
        const auto a = static_cast<float>(i);
        add(2.0f, 20.0f, a * std::cos(a) * 0.5f, a * std::sin(a) * 0.5f, 0.0f, 0x64AAAA96u);
    }
    // A column that sinks into itself: the top puff starts at 93.5 and falls 56 in its 1.5
    // seconds, ending at 37.5.
    for (int i = 0; i < 15; ++i) {
        const auto a = static_cast<float>(i);
        add(1.5f, a * 5.25f + 20.0f, 0.0f, 0.0f, a * -2.6666667f, 0xA0AAAA96u);
    }
}

void CTownEffects::DrawSprite(NVantorra::IRenderer2D* r, const SViewPlace& p, float left, float top, float foot,
                              float w, float h, int sw, int sh)
{
    const auto l = static_cast<int>(left), t = static_cast<int>(top), f = static_cast<int>(foot);
    const auto wi = static_cast<int>(w), hi = static_cast<int>(h);
    if (!Inside(l, l + wi, p.width) || !Inside(t, t + hi, p.height))
        return;
    // Both depths are taken at the foot on the ground, so smoke that has risen is still sorted by
    // the place it came from.
    const float d1 = g_ViewCamera.DepthAt(static_cast<float>(f), static_cast<float>(f - t));
    const float d2 = g_ViewCamera.DepthAt(static_cast<float>(f), static_cast<float>(f - t + hi));
    r->DrawSpriteDepth(l, t, d2, wi, hi, d1 - d2, 0, 0, sw, sh);
}

void CTownEffects::UpdateAndDraw(float dt, NVantorra::IRenderer2D* r, const SViewPlace& p)
{
    // A stalled frame counts as four seconds at most: the smoke it owes stays bounded.
    if (!(dt > 0.0f))
        dt = 0.0f;
    dt = std::min(dt, MaxFrameTime);
    // Time left over is carried to the next frame, so the rate stays at five puffs a second per
    // fire. A timer of 0.15 plus a frame of 0.1 gives 0.25: one puff, with 0.05 kept.
    const float t = m_spawnTimer + dt;
    const int n = static_cast<int>(t * 5.0f);
    m_spawnTimer = t - static_cast<float>(n) * 0.2f;
    if (n > 0)
        for (const SFire& f : m_fires)
            for (int k = 0; k < n; ++k)
                AddPuff(f.x, f.y, f.height, f.groundY, 0xB4646464u, 0x00646464u);

    // All screen sizes and places are divided by the zoom, so at 2 a fire 32 wide covers 16; a
    // zoom of 0 or less counts as 1.
    const float z = p.zoom > 0.0f ? p.zoom : 1.0f;
    // The flame changes its picture at the same pace as the puffs appear. Frame 9 plus 3 becomes
    // 12 and wraps to 2, which is slot 3 because slot 0 is the smoke.
    m_fireFrame += n;
    if (m_fireFrame > 9)
        m_fireFrame %= 10;
    if (r != nullptr && !m_fires.empty()) {
        r->SetBlendMode(11);
        r->SetColorOp(2);
        r->SetConstantColor(0xFFFBFFFFu);
        r->SelectTexture(m_textures[std::size_t(m_fireFrame + 1)]);
        for (const SFire& f : m_fires)
            DrawSprite(r, p, (p.offsetX + f.x - 16.0f - p.left + p.screenX) / z,
                       (p.screenY + p.offsetY + f.y - f.height - 32.0f - p.top) / z,
                       (p.screenY + p.offsetY + f.groundY - p.top) / z, 32.0f / z, 64.0f / z, 32, 64);
    }

    for (auto it = m_puffs.begin(); it != m_puffs.end();) {
        // Life is taken off and tested before anything else, so the share given to Fade stays
        // above 0. Puffs made earlier in this call age by the full frame as well.
        it->life -= dt;
        if (!(it->life > 0.0f)) {
            it = m_puffs.erase(it);
            continue;
        }
        it->x += dt * it->vx;
        it->y += dt * it->vy;
        it->height += dt * it->vHeight;
        it->width += dt * it->growWidth;
        it->spriteHeight += dt * it->growHeight;
        it->colour = Fade(it->life / it->totalLife, it->startColour, it->endColour);
        ++it;
    }
    // Without a renderer the puffs have still aged and moved by now.
    if (r == nullptr || m_puffs.empty())
        return;
    r->SetBlendMode(11);
    r->SetColorOp(16);
    r->SelectTexture(m_textures[0]);
    for (const SPuff& s : m_puffs) {
        // The colour is set for each puff because each one fades by its own age; blend mode and
        // texture are shared by all.
        r->SetConstantColor(s.colour);
        DrawSprite(r, p, (p.offsetX + s.x - s.width / 2 - p.left + p.screenX) / z,
                   (p.screenY + p.offsetY + (s.y - s.height) - s.spriteHeight / 2 - p.top) / z,
                   (p.screenY + p.offsetY + s.groundY - p.top) / z, s.width / z, s.spriteHeight / z, 128, 128);
    }
}
