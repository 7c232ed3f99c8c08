/*
 * Joins a fixed table of type names with a parallel array of factory functions, both indexed by id
 * - kFirstId. Static CGameDrawableType objects fill the array during start-up, and the two
 * Register functions later pass the filled slots to a factory. A type whose class never gave its
 * functions keeps null slots and is skipped.
 */
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include <array>

namespace NGameDrawableTypes {

namespace {

// Rows must stay in ascending id order without gaps, because lookups index the table and do not
// search it: id 109 is row 10. A new type at the end also needs kLastId and kTypeCount raised
// together (134 - 99 + 1 = 36).
constexpr STypeRow kTypes[kTypeCount] = {
    {99, "CExTooltip", "CExTooltip", "CTTipDrawable"},
    {100, "CStretchBg", "CStretchBg", "CDrawable"},
    {101, "CDrawText", "CDrawable", "CDrawable"},
    {102, "CSeekarte", "CSeekarte", "CDrawable"},
    {103, "CSeekarteStadt", "CSeekarteStadt", "CDrawable"},
    {104, "CSeekarteSchiff", "CSeekarteSchiff", "CDrawable"},
    {105, "CSeekarteRoute", "CSeekarteRoute", "CDrawable"},
    {106, "CSeekarteKreuz", "CSeekarteKreuz", "CStatic"},
    {107, "CSeaBattleView", "CSeaBattleView", "CDrawable"},
    {108, "CMinimap", "CMinimap", "CDrawable"},
    {109, "CXPBar", "CXpBar", "CStatic"},
    {110, "CDynamicImg", "CDynamicImg", "CDrawable"},
    {111, "CStarlingDiagramm", "CStarlingDiagramm", "CDrawable"},
    {112, "CTreasureMap", "CTreasureMap", "CDrawable"},
    {113, "CColorStatic", "CColorStatic", "CStatic"},
    {114, "CStadtSchlachtAnim", "CStadtSchlachtAnim", "CDrawable"},
    {115, "CWerftSchiff", "CWerftSchiff", "CDrawable"},
    {116, "CShipLoadProgress", "CDrawable", "CDrawable"},
    {117, "CSeekarteMiniSelection", "CSeekarteMiniSelection", "CDrawable"},
    {118, "CTownMap", "CDrawable", "CDrawable"},
    {119, "CIconButton", "CIconButton", "CButton"},
    {120, "CSpecialTextBox", "CSpecialTextBox", "CTextBoxEx"},
    {121, "CScrollObject", "CScrollObject", "CDrawable"},
    {122, "CProgressBarEx", "CProgressBarEx", "CStatic"},
    {123, "CStaticEx", "CStaticEx", "CStatic"},
    {124, "CTransferSlider", "CTransferSlider", "CSlider"},
    {125, "CDrawClient", "CDrawClient", "CDrawable"},
    {126, "CInterfaceCreature", "CInterfaceCreature", "CDrawable"},
    {127, "CFlag", "CFlag", "CDrawable"},
    {128, "C3DHarbourScene", "C3DHarbourScene", "CStatic"},
    {129, "CFencingView", "CFencingView", "CDrawable"},
    {130, "CHourglas", "CHourglas", "CStatic"},
    {131, "CWindrose", "CWindrose", "CStatic"},
    {132, "CSeamapStorm", "CSeamapStorm", "CDrawable"},
    {133, "CSprechBlase", "CSprechBlase", "CTextBoxEx"},
    {134, "CMultipleChoice", "CMultipleChoice", "CDrawable"},
};

struct SCreators {
    NVelLib::CDrawableFactory::FromFileCreator fromFile = nullptr;
    NVelLib::CDrawableFactory::RawCreator raw = nullptr;
};

// Filled by the classes' static registrations before main.
std::array<SCreators, kTypeCount>& Creators()
{
    // A local static is built on first use, so a registration from another source file finds the
    // array ready, whatever order the files' static objects are initialised in.
    static std::array<SCreators, kTypeCount> creators{};
    return creators;
}

// Both ends are included and neither is checked, so first and last must lie within kFirstId to
// kLastId. The result counts only the types the factory accepted.
int RegisterRange(NVelLib::CDrawableFactory& factory, unsigned int first, unsigned int last)
{
    int taken = 0;
    for (unsigned int id = first; id <= last; ++id) {
        const SCreators& c = Creators()[id - kFirstId];
        // A refused registration (name or id taken) keeps the earlier one.
        if (c.fromFile != nullptr && c.raw != nullptr &&
            factory.RegisterType(kTypes[id - kFirstId].name, id, c.fromFile, c.raw))
            ++taken;
    }
    return taken;
}

}  // namespace

const STypeRow* Types()
{
    return kTypes;
}

const STypeRow* Row(unsigned int id)
{
    return id >= kFirstId && id <= kLastId ? &kTypes[id - kFirstId] : nullptr;
}

CGameDrawableType::CGameDrawableType(unsigned int id, NVelLib::CDrawableFactory::FromFileCreator fromFile,
                                     NVelLib::CDrawableFactory::RawCreator raw)
{
    // An id outside the table is ignored; a second registration for the same id replaces the
    // first.
    if (Row(id) != nullptr)
        Creators()[id - kFirstId] = {fromFile, raw};
}

bool HasClass(unsigned int id)
{
    // Row is tested first, as it keeps the index below within the array.
    return Row(id) != nullptr && Creators()[id - kFirstId].raw != nullptr;
}

int RegisterStartMenuTypes(NVelLib::CDrawableFactory& factory)
{
    // Starts one past kFirstId, leaving id 99 to RegisterMainGameTypes, so the two calls never
    // offer the same id.
    return RegisterRange(factory, 100, kLastId);
}

int RegisterMainGameTypes(NVelLib::CDrawableFactory& factory)
{
    return RegisterRange(factory, kFirstId, kFirstId);
}

}  // namespace NGameDrawableTypes
