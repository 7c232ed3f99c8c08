// The sea map's objects at sea: the finds, pirates, whales, battles, waves and storms, each a
// copy of its kind's template placed, moved, animated and removed by its key.
#include "screens/seamap/CSeekarteScreen.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "screens/seamap/CSeamapStorm.h"

#include "Simulation/CStorm.h"

#include "Drawables/CStatic.h"
#include "Src/CDrawableFactory.h"

using NVelLib::CDrawable;
using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

struct SKindTemplate {
    std::uint32_t kind;
    const char* templateName;
    const char* copyName;
};

// Ties each kind to the template its copies are made from and to the pattern for their names,
// where the key fills the number: key 7 gives SK_Kiste_7 for flotsam and, padded to two digits,
// SEA_Flasche_07 for a bottle.
const SKindTemplate kKinds[] = {
    {CSeekarteScreen::KIND_STORM, "S0000_Seekarte_Gewitter_Tmpl", "Seekarte_Sturm_%u"},
    {CSeekarteScreen::KIND_PIRATE, "SEA_Seekarte_Pirat_Tmpl", "Seekarte_Pirat_%u"},
    {CSeekarteScreen::KIND_FLOTSAM, "SEA_Treibgut", "SK_Kiste_%u"},
    {CSeekarteScreen::KIND_CASTAWAY, "SEA_Schiffbruechiger", "SK_Schiffbruch_%u"},
    {CSeekarteScreen::KIND_WHALE, "S0000_Seekarte_Wal_Tmpl", "SK_Wal_%u"},
    {CSeekarteScreen::KIND_BATTLE, "S0000_Seekarte_Seeschlacht_Tmpl", "SK_Seeschlacht_%u"},
    {CSeekarteScreen::KIND_WAVE, "S0000_Seekarte_Welle_Tmpl", "SK_Welle_%u"},
    {CSeekarteScreen::KIND_BOTTLE, "SEA_Flasche", "SEA_Flasche_%02u"},
    {CSeekarteScreen::KIND_TREASURE, "SEA_Schatz", "SEA_Schatzkiste_%02u"},
    {CSeekarteScreen::KIND_ARTEFACT, "SEA_Artefact", "SEA_Artefakt_%02u"},
};

const SKindTemplate* KindOf(std::uint32_t kind)
{
    for (const SKindTemplate& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

}  // namespace

// Sea objects -----------------------------------------------------------------------------------

void CSeekarteScreen::AddSeaObject(std::uint32_t kind, std::uint32_t key, int x, int y, int hx, int hy)
{
    const SKindTemplate* k = KindOf(kind);
    if (!k || !GetRoot())
        return;
    // Key 0 asks for a fresh key from the counter. The function does not return it, so a caller
    // that means to move or remove the object later passes a key of its own.
    if (key == 0)
        key = m_keyCounter++;
    // A key already in use leaves the object there as it is; checking before the copy is made
    // keeps a second drawable from being created.
    if (m_layers[SEA_OBJECTS].Find(key))
        return;
    auto it = m_templates.find(k->templateName);
    CDrawable* copy = CopyTemplate(it == m_templates.end() ? nullptr : it->second, Numbered(k->copyName, key));
    if (!copy)
        return;
    copy->Create();
    copy->Show(false);
    auto* picture = dynamic_cast<NVelLib::CStatic*>(copy);
    auto* coloured = dynamic_cast<CColorStatic*>(copy);
    // Pirates and battles are marks on the sea: clicks go through them to the map.
    if (coloured && (kind == KIND_PIRATE || kind == KIND_BATTLE))
        coloured->hitTest = false;
    // The kind settles the stacking: storms in front, pirates and treasures placed relative to the
    // first town's drawable, whales, battles and waves at the back. The remaining kinds keep the
    // place the copy came with.
    if (kind == KIND_STORM) {
        copy->ToFront();
    } else if (kind == KIND_PIRATE || kind == KIND_TREASURE) {
        if (!m_layers[TOWNS].Entries().empty() && m_layers[TOWNS].Entries().front()->drawable)
            copy->InsertAfter(m_layers[TOWNS].Entries().front()->drawable);
    } else if (kind == KIND_WHALE || kind == KIND_BATTLE || kind == KIND_WAVE) {
        // Whales and waves are started here for a single run, and the end of that run can reach
        // AnimationFinished through the handler below.
        if (picture && kind == KIND_WHALE) {
            picture->GetAnimation().Repeat(false);
            picture->GetAnimation().Start(true);
        } else if (picture && kind == KIND_WAVE) {
            picture->AutoPlay(false);
            picture->GetAnimation().Repeat(false);
            picture->GetAnimation().Start(true);
        }
        copy->ToBack();
    }
    const std::string& cls = copy->ClassName();
    if (picture && (cls == "CStatic" || cls == "CColorStatic")) {
        // The drawable may outlive the map by a frame: both must still stand.
        const std::weak_ptr<void> alive = copy->AliveToken();
        const std::weak_ptr<int> map = m_life;
        picture->GetAnimation().AddAnimFinishedHandler([this, alive, map, kind, key] {
            if (alive.expired() || map.expired())
                return;
            // Emitted from a local copy, since a receiver may remove the object or end the map
            // while the signal runs.
            auto signal = AnimationFinished;
            signal.emit(kind, key);
        });
    }
    m_layers[SEA_OBJECTS].Add(key, copy, CPoint(x, y), CPoint(hx, hy), kind);
}

void CSeekarteScreen::StartSeaObjectAnimation(std::uint32_t key)
{
    // An unknown key gives null, and so does the cast of null, so nothing happens; the same holds
    // for a drawable that is no CStatic.
    if (auto* picture = dynamic_cast<NVelLib::CStatic*>(FindSeaObject(key)))
        picture->GetAnimation().Start(true);
}

void CSeekarteScreen::MoveSeaObject(std::uint32_t key, int x, int y, int hx, int hy)
{
    m_layers[SEA_OBJECTS].Move(key, CPoint(x, y), CPoint(hx, hy));
}

void CSeekarteScreen::RemoveSeaObject(std::uint32_t key)
{
    // The entry leaves the layer before its drawable is destroyed, so the layer holds no pointer
    // to a dying drawable.
    if (CDrawable* d = m_layers[SEA_OBJECTS].Remove(key))
        d->Destroy();
}

CDrawable* CSeekarteScreen::FindSeaObject(std::uint32_t key)
{
    CKeyedDrawableList::SEntry* e = m_layers[SEA_OBJECTS].Find(key);
    return e ? e->drawable : nullptr;
}

CRect CSeekarteScreen::GetTemplateRect(std::uint32_t kind) const
{
    const SKindTemplate* k = KindOf(kind);
    if (!k)
        return CRect();
    auto it = m_templates.find(k->templateName);
    if (it == m_templates.end() || !it->second)
        return CRect();
    int w = 0, h = 0;
    it->second->Size(w, h);
    return CRect(0, 0, h, w);
}

// Storms ----------------------------------------------------------------------------------------

void CSeekarteScreen::AddStorm(CObjectHandle handle)
{
    const CStormHandle storm(handle);
    const CStorm* s = storm.Resolve();
    CDrawable* root = GetRoot();
    if (!s || !root)
        return;
    // The storm handle's value is the key, so adding a storm that is already shown builds nothing
    // and goes straight to the move below.
    if (!m_layers[STORMS].Find(storm.GetValue())) {
        // Each storm under a name of its own.
        auto* d = static_cast<CSeamapStorm*>(
            CSeamapStorm::CreateDrawableRaw("Seekarte_Unwetter_" + std::to_string(++m_stormCounter), root));
        d->Create();
        d->Show(true);
        d->SetRadius(250);
        // The remainder runs from 0 to 24, which gives 25 to 49 clouds. Radius and count are set
        // before GenerateClouds so that it can work from them.
        d->cloudCount = 25 + std::rand() % 25;
        d->GenerateClouds();
        d->ToFront();
        const MapPos p = s->GetPosition();
        m_layers[STORMS].Add(storm.GetValue(), d, CPoint(p.x, p.y), CPoint(250, 250), 0);
    }
    UpdateStorm(storm);
}

void CSeekarteScreen::UpdateStorm(CObjectHandle handle)
{
    const CStormHandle storm(handle);
    // A storm that no longer resolves is not moved; its drawable stays until RemoveStorm takes it
    // away.
    if (const CStorm* s = storm.Resolve()) {
        const MapPos p = s->GetPosition();
        m_layers[STORMS].Move(storm.GetValue(), CPoint(p.x, p.y), CPoint(250, 250));
    }
}

void CSeekarteScreen::RemoveStorm(CObjectHandle handle)
{
    // Takes the handle's value without resolving it, so the drawable can be removed after the
    // simulation has dropped the storm.
    if (CDrawable* d = m_layers[STORMS].Remove(CStormHandle(handle).GetValue()))
        d->Destroy();
}
