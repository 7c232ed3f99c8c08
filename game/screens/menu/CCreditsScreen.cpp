/*
 * Builds a long page of texts and pictures from a Lua script and moves it upwards while it is
 * drawn. The script's functions find the screen through g_running and call its Add methods, which
 * place copies of hidden templates at the lower end of the content and make it taller. After that
 * each begin-draw event of the content runs ScrollStep, and FadeTexts follows every move. The
 * content is held by a plain pointer, so m_contentAlive is tested before it is used.
 */
#include "screens/menu/CCreditsScreen.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CArchiveFile.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <lua.hpp>

namespace {

// The script functions get only the Lua state, so they reach their screen through this pointer. It
// is set while RunScriptText runs the script and does not own the screen.
CCreditsScreen* g_running = nullptr;

// The script functions: each does nothing without a running screen or for an argument of
// another type.
template <void (*Work)(CCreditsScreen&, lua_State*)>
int Bound(CLuaState& state)
{
    if (CCreditsScreen* screen = CCreditsScreen::Running())
        Work(*screen, state.Get());
    return 0;
}

bool Text(lua_State* L, int index, std::string& out)
{
    // The type is tested first because lua_tolstring would also accept a number and convert it in
    // place on the stack. On failure the output string stays as it was.
    if (lua_type(L, index) != LUA_TSTRING)
        return false;
    std::size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    // Copied by length, so a zero byte inside the string does not cut it short.
    out.assign(s, n);
    return true;
}

// A function taking one text id for the screen's item of that kind.
template <void (CCreditsScreen::*Add)(const std::string&)>
void ScriptTextItem(CCreditsScreen& s, lua_State* L)
{
    std::string key;
    if (Text(L, 1, key))
        (s.*Add)(key);
}

// A script number as a bounded integer (toward zero).
int Number(lua_State* L, int index, int limit)
{
    const double v = lua_tonumber(L, index);
    // Infinity and NaN give 0. Clamping comes before the cast, since converting a double outside
    // the range of int is undefined: with a limit of 100000, 1e9 becomes 100000, and -3.7 becomes
    // -3.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -static_cast<double>(limit), static_cast<double>(limit)));
}

void ScriptSetScrollSpeed(CCreditsScreen& s, lua_State* L)
{
    // A negative speed is raised to 0, so it cannot turn into a huge unsigned value.
    if (lua_type(L, 1) == LUA_TNUMBER)
        s.SetScrollSpeed(static_cast<std::uint32_t>(std::max(0, Number(L, 1, 100000))));
}

void ScriptAddImage(CCreditsScreen& s, lua_State* L)
{
    std::string file;
    if (!Text(L, 1, file))
        return;
    // The spacing is optional; an absent argument or one of another type counts as 0.
    s.AddImageItem(file, lua_type(L, 2) == LUA_TNUMBER ? Number(L, 2, 10000) : 0);
}

void ScriptAddSpace(CCreditsScreen& s, lua_State* L)
{
    // Negative numbers are let through and move the following items up; SetContentHeight stops at
    // 0.
    if (lua_type(L, 1) == LUA_TNUMBER)
        s.AddSpace(Number(L, 1, 100000));
}

void LogLine(const std::string& text)
{
    NOrvane::Log().Write(1, (text + "\n").c_str());
}

}  // namespace

CCreditsScreen* CCreditsScreen::Running()
{
    return g_running;
}

CCreditsScreen::CCreditsScreen(CMainMenu* controller) : m_controller(controller)
{
}

CCreditsScreen::~CCreditsScreen()
{
    if (g_running == this)
        g_running = nullptr;
}

void CCreditsScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_scroller = static_cast<CScrollObject*>(RequireDrawable("CR_scroller", "CScrollObject"));
    m_background = static_cast<NVelLib::CStatic*>(RequireDrawable("CR_bg", "CStatic"));
    m_content = NResolutionLayout::LoadLayoutScreen(CONTENT_SCREEN, m_scroller);
    m_content->Show(true);
    // The content belongs to the drawable tree and may go before this screen does; the token tells
    // whether m_content can still be used.
    m_contentAlive = m_content->AliveToken();
    m_titleTemplate = static_cast<NVelLib::CTextBox*>(RequireDrawable("CR_Title", "CTextBox"));
    m_subTitleTemplate = static_cast<NVelLib::CTextBox*>(RequireDrawable("CR_subtitle", "CTextBox"));
    m_nameTemplate = static_cast<NVelLib::CTextBox*>(RequireDrawable("CR_name", "CTextBox"));
    m_textTemplate = static_cast<NVelLib::CTextBoxEx*>(RequireDrawable("CR_text", "CTextBoxEx"));
    m_imageTemplate = static_cast<NVelLib::CStaticImg*>(RequireDrawable("CR_image", "CStaticImg"));
    // The templates only lend their look and position. They stay hidden, and AddCopy shows each
    // copy explicitly.
    for (NVelLib::CDrawable* d : std::initializer_list<NVelLib::CDrawable*>{m_titleTemplate, m_subTitleTemplate,
                                                                            m_nameTemplate, m_textTemplate})
        d->Show(false);
    m_imageTemplate->Show(false);
    int w = 0, h = 0, bgw = 0, bgh = 0;
    m_content->Size(w, h);
    m_background->Size(bgw, bgh);
    // The height is also the place of the next item, so the first one starts 20 pixels below the
    // content's top.
    m_content->SetSize(w, 20);
    // The content starts just below the background's lower edge and scrolls in from there.
    m_content->SetPos(0, bgh);
    // Needs the templates and the starting height set above, because the Add methods use both at
    // once.
    RunScript();
    m_content->Size(w, h);
    m_content->SetSize(w, h);
    m_content->InstallEventFilter(this);
    // Gives the texts their first alpha values, before any movement has called for it.
    FadeTexts();
}

void CCreditsScreen::Destroy()
{
    // Has to come before Reset, which clears the pointer, and only while the content still exists.
    if (m_content && !m_contentAlive.expired())
        m_content->RemoveEventFilter(this);
    Reset();
    CMenuControl::Destroy();
}

void CCreditsScreen::Reset()
{
    if (g_running == this)
        g_running = nullptr;
    m_titleTemplate = m_subTitleTemplate = m_nameTemplate = nullptr;
    m_background = nullptr;
    m_textTemplate = nullptr;
    m_imageTemplate = nullptr;
    m_scroller = nullptr;
    m_content = nullptr;
    m_contentAlive.reset();
    // The counters and the speed return to their starting values, so that a later Create begins
    // afresh; a zero m_lastMoveTime makes ScrollStep start its timing anew.
    m_itemCount = 0;
    m_scrollSpeed = DEFAULT_SPEED;
    m_lastMoveTime = 0;
    m_stepSum = 0.0f;
    m_frameCount = 0;
    m_script.reset();
    CMenuControl::Reset();
}

void CCreditsScreen::RunScript()
{
    CArchiveFile file;
    if (!file.Open(SCRIPT)) {
        LogLine("Credits: no script, the page stays empty");
        return;
    }
    std::string text(file.Length(), '\0');
    // An empty file skips the read and runs as an empty script. A read shorter than the file's
    // length is logged, and nothing is run.
    if (!text.empty() && file.Read(text.data(), static_cast<std::uint32_t>(text.size())) != text.size()) {
        LogLine("Credits: the script could not be read");
        return;
    }
    file.Close();
    RunScriptText(text);
}

void CCreditsScreen::RunScriptText(const std::string& text)
{
    m_script = std::make_unique<CScriptContext>();
    lua_State* L = m_script->State();
    // The names must be registered before RunText, because the script calls them as it runs.
    RegisterScriptFunction(L, "AddTitle", &Bound<&ScriptTextItem<&CCreditsScreen::AddTitleLine>>);
    RegisterScriptFunction(L, "AddSubTitle", &Bound<&ScriptTextItem<&CCreditsScreen::AddSubTitleLine>>);
    RegisterScriptFunction(L, "AddName", &Bound<&ScriptTextItem<&CCreditsScreen::AddNameLine>>);
    RegisterScriptFunction(L, "AddText", &Bound<&ScriptTextItem<&CCreditsScreen::AddTextBlock>>);
    RegisterScriptFunction(L, "SetScrollSpeed", &Bound<&ScriptSetScrollSpeed>);
    RegisterScriptFunction(L, "AddImage", &Bound<&ScriptAddImage>);
    RegisterScriptFunction(L, "AddSpace", &Bound<&ScriptAddSpace>);
    // The former screen is put back afterwards, also when the script stops with an exception
    // caught here.
    CCreditsScreen* before = g_running;
    g_running = this;
    try {
        m_script->RunText(text, SCRIPT);
    } catch (const NOrvane::CException& e) {
        // A faulty script leaves what it added so far.
        LogLine(std::string("Credits: the script stopped: ") + e.what());
    }
    g_running = before;
    LogLine("Credits: " + std::to_string(m_itemCount) + " items");
}

// Doubles as the y position of the next item; 0 when the content has gone.
int CCreditsScreen::ContentHeight() const
{
    int w = 0, h = 0;
    if (m_content && !m_contentAlive.expired())
        m_content->Size(w, h);
    return h;
}

// Keeps the width, and a negative height becomes 0.
void CCreditsScreen::SetContentHeight(int height)
{
    if (!m_content || m_contentAlive.expired())
        return;
    int w = 0, h = 0;
    m_content->Size(w, h);
    m_content->SetSize(w, std::max(0, height));
}

NVelLib::CDrawable* CCreditsScreen::AddCopy(NVelLib::CDrawable* source, int x, int y)
{
    if (!source || !m_content || m_contentAlive.expired() || !NVelLib::g_pDrawableFab)
        return nullptr;
    // The item count keeps the names apart, as in CR_name_3. This works because the Add methods
    // raise the count after each copy they place.
    const std::string name = source->GetName() + "_" + std::to_string(m_itemCount);
    NVelLib::CDrawable* copy =
        NVelLib::g_pDrawableFab->CreateTypeCopy(source->ClassName().c_str(), name.c_str(), m_content, source);
    if (!copy)
        return nullptr;
    copy->Create();
    copy->Show(true);
    copy->SetPos(x, y);
    return copy;
}

void CCreditsScreen::AddTextLine(NVelLib::CTextBox* source, const std::string& key)
{
    if (!source)
        return;
    const int y = ContentHeight();
    NVelLib::CPoint at;
    source->Pos(at);
    // The template gives the x position and the content's end the y position.
    auto* copy = dynamic_cast<NVelLib::CTextBox*>(AddCopy(source, at.x, y));
    if (!copy)
        return;
    copy->Text(LoadText(key));
    copy->LayoutDirty(true);
    int w = 0, h = 0;
    source->Size(w, h);
    // Grows by the template's height, whatever the text: at a height of 20 and with a template of
    // 30 the next item starts at 50.
    SetContentHeight(y + h);
    ++m_itemCount;
}

void CCreditsScreen::AddTitleLine(const std::string& key)
{
    AddTextLine(m_titleTemplate, key);
}

void CCreditsScreen::AddSubTitleLine(const std::string& key)
{
    AddTextLine(m_subTitleTemplate, key);
}

void CCreditsScreen::AddNameLine(const std::string& key)
{
    AddTextLine(m_nameTemplate, key);
}

void CCreditsScreen::AddTextBlock(const std::string& key)
{
    if (!m_textTemplate)
        return;
    const int y = ContentHeight();
    NVelLib::CPoint at;
    m_textTemplate->Pos(at);
    auto* copy = dynamic_cast<NVelLib::CTextBoxEx*>(AddCopy(m_textTemplate, at.x, y));
    if (!copy)
        return;
    copy->Text(LoadText(key));
    // Called before LaidOutHeight, so that the measured height belongs to the text just set.
    // Unlike a single line, the block then takes this height instead of the template's.
    copy->FuncCreateSubDrawables();
    int w = 0, h = 0;
    copy->Size(w, h);
    const int textHeight = copy->LaidOutHeight();
    copy->SetSize(w, textHeight);
    SetContentHeight(y + textHeight);
    ++m_itemCount;
}

void CCreditsScreen::AddImageItem(const std::string& file, int spacing)
{
    if (!m_imageTemplate)
        return;
    // Placed at 0, 0 for now, since the final position depends on the size of the loaded picture.
    auto* copy = dynamic_cast<NVelLib::CStaticImg*>(AddCopy(m_imageTemplate, 0, 0));
    if (!copy)
        return;
    int w = 0, h = 0;
    // If loading fails, the size stays 0 by 0, but the item still counts and its spacing still
    // applies.
    if (copy->LoadGfx(file)) {
        const NVelLib::CRect& r = copy->SourceRect();
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    copy->SetSize(w, h);
    int cw = 0, ch = 0;
    m_content->Size(cw, ch);
    // The spacing goes above and below the picture: at a height of 100, a spacing of 10 and a
    // picture of 50 give y = 110 and a new height of 170. Across, the picture is centred.
    const int y = ch + spacing;
    copy->SetPos((cw - w) / 2, y);
    SetContentHeight(y + h + spacing);
    ++m_itemCount;
}

void CCreditsScreen::AddSpace(int pixels)
{
    SetContentHeight(ContentHeight() + pixels);
}

bool CCreditsScreen::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (event && event->Type() == NVelLib::CEvent::EV_BEGINDRAW)
        ScrollStep(timeGetTime());
    // False lets the event go on to the content, which still has to draw itself.
    return false;
}

void CCreditsScreen::ScrollStep(std::uint32_t now)
{
    if (!m_content || m_contentAlive.expired() || !m_background)
        return;
    // Zero means that scrolling has not begun. The first call only starts the clock, so the time
    // spent on loading causes no jump.
    if (m_lastMoveTime == 0) {
        m_lastMoveTime = now;
        m_stepSum = 0.0f;
        m_frameCount = 0;
    }
    ++m_frameCount;
    // The speed is in pixels per second, and the time runs from the last move, not the last frame.
    // At speed 50, a gap of 16 ms gives 0.8 and so 0, while 48 ms give 2.4 and so 2.
    const float step =
        std::trunc(static_cast<float>(now - m_lastMoveTime) * static_cast<float>(m_scrollSpeed) * 0.001f);
    m_stepSum += step;
    // Averaged over all frames since the start to even out the movement. At speed 50 and 16 ms a
    // frame, the first four steps are 0, 0, 1 and 2; the average 3 / 4 rounds to 1, and the
    // content makes its first move.
    const float average = m_stepSum / static_cast<float>(m_frameCount);
    const int pixels = static_cast<int>(std::floor(average + 0.5f));
    NVelLib::CPoint at;
    m_content->Pos(at);
    if (pixels != 0) {
        at.y -= pixels;
        m_content->SetPos(at.x, at.y);
        FadeTexts();
        // Set only after a real move, so that frames too short for a pixel add up instead of being
        // lost.
        m_lastMoveTime = now;
    }
    int w = 0, h = 0, bgw = 0, bgh = 0;
    m_content->Size(w, h);
    // Once the content's lower edge has passed the top, the page starts again from below. The
    // texts are faded anew because their positions have jumped.
    if (at.y + h < 0) {
        m_background->Size(bgw, bgh);
        m_content->SetPos(0, bgh);
        FadeTexts();
    }
}

std::uint8_t CCreditsScreen::FadeAlpha(int centre, int window)
{
    // The fade zone is 50 pixels at the top and 125 at the bottom. In a window of 600, a centre at
    // 25 gives 127, from 50 to 475 it gives 255, at 550 it gives 50 * 2.04 = 102, and at 600 or
    // below it gives 0.
    const int fadeStart = window - 125;
    if (centre < 50)
        return static_cast<std::uint8_t>(static_cast<int>(std::max(centre, 0) * 5.1));
    if (centre > fadeStart)
        return static_cast<std::uint8_t>(static_cast<int>((125 - std::min(centre - fadeStart, 125)) * 2.04));
    return 255;
}

void CCreditsScreen::FadeTexts()
{
    if (!m_content || m_contentAlive.expired() || !m_scroller)
        return;
    NVelLib::CPoint contentAt;
    m_content->Pos(contentAt);
    int sw = 0, window = 0;
    m_scroller->Size(sw, window);
    for (NVelLib::CObject* child : m_content->Children()) {
        auto* d = dynamic_cast<NVelLib::CDrawable*>(child);
        if (!d || d->IsDestroyed())
            continue;
        NVelLib::CPoint at;
        d->Pos(at);
        int w = 0, h = 0;
        d->Size(w, h);
        // A child's position is relative to the content, so the content's own position is added to
        // get its place in the window.
        const int top = at.y + contentAt.y;
        const bool outside = top + h < 0 || top > window;
        auto* text = dynamic_cast<NVelLib::CTextBox*>(d);
        auto* block = dynamic_cast<NVelLib::CTextBoxEx*>(d);
        // Pictures are dealt with ahead of the visibility test below: they are hidden here and
        // would otherwise never be shown again.
        if (!text && !block) {
            // Pictures are not faded; only those wholly inside the window are drawn, none over the page's edge.
            if (dynamic_cast<NVelLib::CStaticImg*>(d))
                d->Show(top >= 0 && top + h <= window);
            continue;
        }
        // Hidden texts are left alone.
        if (!d->IsVisible())
            continue;
        // Outside the window a text is clear, so that it shows nowhere beside the window.
        const std::uint32_t alpha = outside ? 0u : FadeAlpha(top + h / 2, window);
        // Both colours get the alpha in their top byte and keep the rest: 0xff102030 with alpha
        // 127 becomes 0x7f102030.
        for (int i = 0; i < 2; ++i) {
            if (text) {
                const std::uint32_t c = text->Colour(i);
                text->Colour(i, (c & 0x00ffffffu) | alpha << 24);
            } else {
                const std::uint32_t before = block->Colour(i);
                const std::uint32_t c = (before & 0x00ffffffu) | alpha << 24;
                // The block's built parts are discarded only when the colour has changed, which
                // spares blocks in the fully visible middle from being rebuilt at each move.
                if (c != before) {
                    block->Colour(i, c);
                    block->DeleteDrawables();
                }
            }
        }
    }
}
