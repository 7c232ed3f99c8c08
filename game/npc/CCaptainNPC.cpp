/*
 * Runs the tavern talk in which a waiting captain is hired. Create ties the character to a captain
 * record without a convoy, PrepareDialog lists the player's convoys and ships and works out the
 * hire status, DialogData draws the page for the current state, and ProcessAnswer hands the
 * captain over. The link m_captain is cleared at the hire; from then on OwnCaptain finds nothing,
 * so DestroyAfterDialog lets the character go and the destructor leaves the hired captain alone.
 */
#include "npc/CCaptainNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Missions/CEventGameMenu.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <memory>

namespace {

// The sum is cut to 8 bits, so the portrait and the offer text work with a value from 0 to 255.
std::uint32_t SkillSum(const CCaptain& captain)
{
    return std::uint8_t(captain.Navigation + captain.Barter + captain.Combat);
}

std::u16string Gold(std::int32_t amount)
{
    std::u16string text;
    FormatGoldInline(text, amount);
    return text;
}

CCaptain* CaptainInUse(CCaptainHandle handle)
{
    CCaptain* captain = g_Captains.Get(handle);
    return captain != nullptr && captain->IsInUse() ? captain : nullptr;
}

// The saved part of the hire record, walked by the field visitors.
struct SHireRecord {
    CCaptainNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.HireFields(v);
    }
};

}  // namespace

// The division drops the remainder, so five neighbouring sums share a portrait: 0 to 4 give 32, 5
// to 9 give 33, 15 gives 35.
std::uint8_t CCaptainNPC::PortraitOf(const CCaptain& captain)
{
    return std::uint8_t(SkillSum(captain) / 5 + 32);
}

std::uint32_t CCaptainNPC::ConvoyLimit(std::uint32_t rank)
{
    constexpr std::uint32_t limits[17] = {1, 2, 3, 4, 6, 8, 10, 10, 10, 100, 100, 100, 100, 100, 100, 100, 100};
    // A rank above 16 reads the last entry instead of running past the table.
    return limits[rank < 17 ? rank : 16];
}

CNPC* CCaptainNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CCaptainHandle captainHandle(data->captain);
    const CCaptain* captain = CaptainInUse(captainHandle);
    if (captain == nullptr || captain->GetConvoy() != nullptr)
        return nullptr;
    auto npc = std::make_unique<CCaptainNPC>(handle);
    // The chain stops at the first setter that fails, so a bad name or portrait is noticed only
    // after the town has been set.
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(captain->CaptainNation) &&
                        npc->SetPlaceKind(PLACE_TAVERN) && npc->SetTown(CStadtHandle(data->town)) &&
                        npc->SetName(captain->FirstName, captain->LastName) && npc->SetPortrait(PortraitOf(*captain));
    if (!placed) {
        // The character is deleted on return, so his handle must not stay behind in the town's
        // list. m_captain is still unset here, which keeps his destructor away from the captain
        // record.
        if (CStadt* town = g_Towns.Get(npc->GetTown()))
            town->GetNPCs().Remove(handle);
        return nullptr;
    }
    // This sets one side of the link only. OwnCaptain also wants the captain's own NPC handle to
    // name this character.
    npc->m_captain = captainHandle;
    npc->m_leave = 0;
    npc->MarkCreated();
    return npc.release();
}

CCaptainNPC::~CCaptainNPC()
{
    // A captain still waiting goes with his tavern face; the manager's teardown (a new game, a
    // load) leaves the captain records to their own array.
    if (!IsBeingDestroyed())
        return;
    // A hired captain is not found here, because ProcessAnswer has already cleared m_captain. For
    // one still waiting, both sides of the link are cut before Destroy, so neither record refers
    // to the other while the captain is taken down.
    if (CCaptain* captain = OwnCaptain()) {
        m_captain = CCaptainHandle();
        captain->NPC = CNPCHandle();
        captain->Destroy();
    }
}

// The link must hold in both directions: a captain in use whose NPC handle names another character
// does not count as this one's.
CCaptain* CCaptainNPC::OwnCaptain() const
{
    CCaptain* captain = CaptainInUse(m_captain);
    return captain != nullptr && captain->GetNPCHandle() == m_handle ? captain : nullptr;
}

void CCaptainNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    // HireFields serves reading and writing alike and is therefore not const, hence the cast. The
    // base part comes first, and MemoryRead has to keep the same order.
    WriteFields(stream, SHireRecord{const_cast<CCaptainNPC&>(*this)});
}

void CCaptainNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SHireRecord record{*this};
    ReadFields(stream, version, record);
    // Older saves get their portrait worked out from the captain's skills, which is possible only
    // after the hire record has supplied m_captain. Without a captain it is 32, the portrait of
    // the lowest sums.
    if (version < VERSION_PORTRAITS) {
        const CCaptain* captain = CaptainInUse(m_captain);
        m_portrait = captain != nullptr ? PortraitOf(*captain) : 32;
    }
}

// Resets what belongs to one talk; the saved fields m_captain and m_leave are left as they are.
void CCaptainNPC::ClearDialogPart()
{
    m_selection.Clear();
    m_convoy = CConvoyHandle();
    m_hireStatus = HIRE_ALLOWED;
    m_shownCost = 0;
}

int CCaptainNPC::PrepareDialog()
{
    ClearDialogPart();
    const CHaendler* trader = g_Traders.Get(m_trader);
    m_selection.FillConvoysAndShips(m_trader, m_town);
    if (trader != nullptr) {
        const std::uint32_t convoys = std::uint32_t(const_cast<CHaendler*>(trader)->GetConvoys().GetCount());
        // A rank 4 trader has a limit of 6: with 5 convoys he may found another, with 6 he gets
        // HIRE_LIMIT. From rank 9 on the limit is 100, and reaching it gives HIRE_HUNDRED, which
        // has a text of its own.
        if (convoys < ConvoyLimit(trader->GetRank()))
            m_hireStatus = HIRE_ALLOWED;
        else
            m_hireStatus = convoys == 100 ? HIRE_HUNDRED : HIRE_LIMIT;
    }
    m_state = STATE_OFFER;
    return 0;
}

void CCaptainNPC::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    GetName(name);
    std::u16string traderName;
    if (const CHaendler* trader = g_Traders.Get(m_trader))
        trader->FormatName(traderName);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_CAPTAIN_HDR"));
    switch (m_state) {
    case STATE_OFFER: {
        page.SetSelection(CNPCDialogData::KIND_CAPTAIN);
        m_selection.FillPage(page);
        const CCaptain* captain = CaptainInUse(m_captain);
        // A captain gone between the placing and the talk offers nothing.
        if (captain == nullptr)
            break;
        // A sum of 6 or more is praised as high, 3 to 5 as average, 0 to 2 as low.
        const std::uint32_t s = SkillSum(*captain);
        const char* offer = s > 5   ? "ID_NPC_CAPTAIN_OFFER_HIGH"
                            : s > 2 ? "ID_NPC_CAPTAIN_OFFER_AVERAGE"
                                    : "ID_NPC_CAPTAIN_OFFER_LOW";
        page.SetText(FillText(offer, {traderName, name}));
        page.AppendText(FillText("ID_NPC_CAPTAIN_WAGES", {Gold(std::int32_t(captain->GetWage()))}));
        // Zero means that nothing is selected; the page then keeps the offer and the wage but has
        // no foot line and no button.
        const std::uint32_t current = m_selection.GetCurrent();
        if (current == 0)
            break;
        // The selection is a raw handle value whose type id tells a convoy from a ship. A convoy
        // can take the captain at any hire status, since the number of convoys stays the same;
        // only a ship, which founds a new one, depends on the limit.
        if (CObjectHandle(current).GetTypeId() == CConvoyHandle::TYPE_ID) {
            page.SetFootLine(LoadText("ID_NPC_CAPTAIN_NOTE_CONVOY"));
            page.AddButton(LoadText("ID_NPC_ACCEPT"), true);
        } else if (m_hireStatus == HIRE_ALLOWED) {
            page.SetFootLine(LoadText("ID_NPC_CAPTAIN_NOTE_SHIP"));
            page.AddButton(LoadText("ID_NPC_ACCEPT"), true);
        } else {
            page.SetFootLine(LoadText(m_hireStatus == HIRE_LIMIT ? "ID_NPC_CAPTAIN_NOT_ALLOWED_00"
                                                                 : "ID_NPC_CAPTAIN_NOT_ALLOWED_01"));
        }
        break;
    }
    case STATE_NEW_CONVOY:
        page.SetText(FillText("ID_NPC_CAPTAIN_ONBOARD_NEW", {name, Gold(m_shownCost)}));
        break;
    case STATE_REPLACED:
        page.SetText(FillText("ID_NPC_CAPTAIN_ONBOARD_REPLACE", {name}));
        break;
    default:
        break;
    }
}

// True once the captain is hired or his record is gone, or when the character was told to leave.
bool CCaptainNPC::DestroyAfterDialog() const
{
    return OwnCaptain() == nullptr || m_leave != 0;
}

void CCaptainNPC::OnSpinInc()
{
    // After the hire the list no longer moves.
    if (m_state == STATE_OFFER)
        m_selection.Next();
}

void CCaptainNPC::OnSpinDec()
{
    if (m_state == STATE_OFFER)
        m_selection.Previous();
}

int CCaptainNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    // A hire moves the state on from STATE_OFFER, so a second press of the button does nothing.
    if (m_state != STATE_OFFER || button != 0)
        return 0;
    const std::uint32_t current = m_selection.GetCurrent();
    // Copied because m_captain is cleared before the handle is used for the hire.
    const CCaptainHandle captainHandle = m_captain;
    if (CObjectHandle(current).GetTypeId() == CSchiffHandle::TYPE_ID) {
        const CSchiff* ship = g_Ships.Get(CSchiffHandle(current));
        if (ship != nullptr && ship->IsInUse()) {
            m_captain = CCaptainHandle();
            CKonvoi* convoy = CConvoyCreate::NewKonvoiFromShip(CSchiffHandle(current), captainHandle);
            m_convoy = convoy != nullptr ? convoy->GetHandle() : CConvoyHandle();
            // The figure for the page is the gspt of each ship in the new convoy plus the
            // captain's wage: one ship with 40 and a wage of 15 show 55. No money is moved here.
            std::int32_t cost = 0;
            if (convoy != nullptr) {
                for (const CSchiffHandle s : convoy->Ships)
                    if (const CSchiff* member = g_Ships.Get(s))
                        cost += CBattleConst::Type(member->GetShipType()).gspt;
                if (const CCaptain* captain = convoy->GetCaptain())
                    cost += std::int32_t(captain->GetWage());
            }
            m_shownCost = cost;
            m_state = STATE_NEW_CONVOY;
            // Sent after the state and m_convoy are set, so whoever handles the event finds the
            // hire complete.
            const CEventGameMenu event(21, 0, 1, std::int32_t(m_convoy.GetValue()), -1);
            g_Welt.GetEventSource().TriggerEvent(event);
            return 0;
        }
    }
    // Besides a convoy, an empty selection or a ship no longer in use also ends up here. Those
    // give null and throw before any member has changed.
    CKonvoi* convoy =
        CObjectHandle(current).GetTypeId() == CConvoyHandle::TYPE_ID ? g_Convoys.Get(CConvoyHandle(current)) : nullptr;
    if (convoy == nullptr)
        throw NOrvane::CException(0, "Invalid dialog return data!");
    m_captain = CCaptainHandle();
    m_convoy = convoy->GetHandle();
    // The convoy's former captain goes to this tavern in his place.
    if (CCaptain* captain = CaptainInUse(captainHandle))
        captain->SetToConvoy(m_convoy);
    m_state = STATE_REPLACED;
    return 0;
}

void CCaptainNPC::OnDialogEnd()
{
    // Dropping the link first keeps the captain record alive when a character who was told to
    // leave is destroyed. Otherwise m_captain stays, and a captain who was not hired can be asked
    // again.
    if (m_leave != 0)
        m_captain = CCaptainHandle();
    ClearDialogPart();
    // State 0 matches no dialog state, so spins and answers have no effect between talks.
    m_state = 0;
}
