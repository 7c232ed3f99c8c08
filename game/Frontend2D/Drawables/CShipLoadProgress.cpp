/*
 * Draws a two-colour bar whose filled part is current out of total, and registers the drawable
 * under type 116 with one factory that reads a file and one that does not. Owners write the public
 * fields directly. OnDraw reads them afresh each time, so a change needs no further call.
 */
#include "Frontend2D/Drawables/CShipLoadProgress.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(116, &CShipLoadProgress::CreateDrawable,
                                                   &CShipLoadProgress::CreateDrawableRaw);

}  // namespace

CShipLoadProgress::CShipLoadProgress(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

NVelLib::CDrawable* CShipLoadProgress::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                      NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CShipLoadProgress>(name, parent, file);
}

NVelLib::CDrawable* CShipLoadProgress::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CShipLoadProgress>(name, parent);
}

void CShipLoadProgress::Copy(NVelLib::CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CShipLoadProgress*>(target);
    // The cast gives null for a target of another class, which then keeps just what the base Copy
    // gave it.
    if (t == nullptr || t == this)
        return;
    t->total = total;
    t->current = current;
    t->background = background;
    t->bar = bar;
}

void CShipLoadProgress::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    // Testing total also keeps share below from dividing by zero.
    if (!data || !data->m_pRenderer2D || total < 1 || current > total)
        return;
    int W = 0, H = 0;
    Size(W, H);
    const int x = data->m_origin.x;
    const int y = data->m_origin.y;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // The colours are given back afterwards, so no drawable after this one is tinted by them.
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(background));
    r->SetColorOp(6);
    r->SetColor(background);
    r->FillRect(x, y, W, H);
    data->SetConstantColor(bar);
    r->SetColor(bar);
    // The product is formed in 64 bits and the quotient truncates: W 200, current 1 and total 3
    // give 66.
    const auto share = [&](std::int64_t amount) { return static_cast<int>(std::int64_t(W) * amount / total); };
    if (!reversed) {
        r->FillRect(x, y, share(current), H);
    } else {
        // The unfilled part is measured and the bar takes the rest, so it ends exactly at the
        // right edge: with the same numbers c is 133 and the bar 67 wide.
        const int c = share(std::int64_t(total) - current);
        r->FillRect(x + c, y, W - c, H);
    }
    data->SetConstantColor(oldColour);
    r->SetColor(0xFFFFFFFFu);
    r->SetColorOp(7);
}
