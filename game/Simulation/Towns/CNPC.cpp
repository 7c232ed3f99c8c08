#include "Simulation/Towns/CNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"

namespace {

// Held by a plain pointer: characters reach the manager while it deletes them, so it stays
// reachable until the module's exit has emptied it.
CNPCHandler* g_instance = nullptr;
// Connected by the kinds' own layer while the program starts.
using RegisterKinds = void (*)(CNPCHandler& handler);
constinit RegisterKinds g_registerKinds = nullptr;

void* ResolveNPC(std::uint32_t value)
{
    return g_instance != nullptr ? g_instance->Get(CObjectHandle(value)) : nullptr;
}

void ExitNPCHandler()
{
    CNPCHandler* handler = g_instance;
    g_instance = nullptr;
    delete handler;
}

[[maybe_unused]] const bool s_registered = [] {
    RegisterHandleResolver(CNPCHandle::TYPE_ID, &ResolveNPC);
    return NOrvane::RegisterDelayedInitialization(nullptr, &ExitNPCHandler, "NPCHandler:Application");
}();

bool TraderInUse(CHaendlerHandle handle)
{
    const CHaendler* trader = g_Traders.Get(handle);
    return trader != nullptr && trader->IsInUse();
}

}  // namespace

CNPCHandler& GetNPCHandler()
{
    if (g_instance == nullptr) {
        g_instance = new CNPCHandler;
        if (g_registerKinds != nullptr)
            g_registerKinds(*g_instance);
    }
    return *g_instance;
}

void ConnectNPCKinds(void (*registerKinds)(CNPCHandler& handler))
{
    g_registerKinds = registerKinds;
    if (g_instance != nullptr && registerKinds != nullptr)
        registerKinds(*g_instance);
}

sigc::signal<void(CNPCHandle)>& CNPC::DestroyedSignal()
{
    static sigc::signal<void(CNPCHandle)> signal;
    return signal;
}

sigc::signal<void(CNPCHandle)>& CNPC::ChangedSignal()
{
    static sigc::signal<void(CNPCHandle)> signal;
    return signal;
}

sigc::signal<void(CStadtHandle, std::uint32_t)>& CNPC::OfferChangedSignal()
{
    static sigc::signal<void(CStadtHandle, std::uint32_t)> signal;
    return signal;
}

bool CNPC::SetNation(std::uint8_t nation)
{
    if (nation > 3)
        return false;
    m_nation = nation;
    return true;
}

bool CNPC::SetTown(CStadtHandle town)
{
    CStadt* target = g_Towns.Get(town);
    if (target == nullptr)
        return true;
    if (CStadt* old = g_Towns.Get(m_town))
        if (!old->GetNPCs().Remove(m_handle))
            return false;
    for (const CObjectHandle h : target->GetNPCs())
        if (h == m_handle)
            return false;
    target->GetNPCs().Add(m_handle);
    m_town = town;
    return true;
}

bool CNPC::IsInConversation() const
{
    return TraderInUse(m_trader);
}

void CNPC::Destroy()
{
    // Asked first, so that a refused destruction leaves the character in its town.
    if (IsInConversation())
        throw NOrvane::CException(0, "CNPC::Destroy - NPC is talking to someone!");
    if (CStadt* town = g_Towns.Get(m_town))
        town->GetNPCs().Remove(m_handle);
    const CNPCHandle own = m_handle;
    // The signal's slots may destroy other characters; this one is deleted by its handle only.
    EmitDestroyed();
    CNPCHandler& npcs = GetNPCHandler();
    // Its place's marker follows the characters that stay (the town no longer lists this one).
    if (CNPC* self = npcs.Get(own))
        self->EmitOfferChanged();
    if (CNPC* self = npcs.Get(own)) {
        self->m_destroying = true;
        npcs.Remove(own);
    }
}

int CNPC::StartDialog(CHaendlerHandle trader)
{
    if (!TraderInUse(trader))
        throw NOrvane::CException(0, "CNPC::StartDialog - bad trader handle");
    m_trader = trader;
    return PrepareDialog();
}

void CNPC::EndDialog(CHaendlerHandle)
{
    if (m_trader.IsEmpty())
        return;
    const CNPCHandle own = m_handle;
    OnDialogEnd();
    // A mission told of the end may have destroyed the character already.
    CNPC* self = GetNPCHandler().Get(own);
    if (self == nullptr)
        return;
    self->m_trader = CHaendlerHandle();
    if (self->DestroyAfterDialog())
        self->Leave();
}

void CNPC::DialogData(CNPCDialogData&)
{
}

void CNPC::GetName(std::u16string& out) const
{
    out.clear();
    g_Names.FormatName(0, m_firstName, out);
    if (m_lastName == 255)
        return;
    std::u16string last;
    g_Names.FormatName(1, m_lastName, last);
    out += u' ';
    out += last;
}

CNPC* CNPC::Finish(std::unique_ptr<CNPC> npc, bool placed)
{
    if (!placed) {
        if (CStadt* town = g_Towns.Get(npc->GetTown()))
            town->GetNPCs().Remove(npc->GetHandle());
        return nullptr;
    }
    npc->MarkCreated();
    return npc.release();
}

bool CNPC::Settle(CNPC& npc, CStadtHandle townHandle, std::uint32_t place)
{
    const CStadt* town = g_Towns.Get(townHandle);
    return town != nullptr && npc.SetRandomNameFlag(0) && npc.SetNation(town->GetScriptNation()) &&
           npc.SetPlaceKind(place) && npc.SetTown(townHandle) && npc.RandomizeName();
}

bool CNPC::RandomizeName()
{
    const std::uint32_t r = GameClock().GetRandom().Next();
    g_Names.CreateRandomName(m_firstName, m_lastName, std::uint8_t(r), m_nation);
    if (m_randomName != 0)
        m_firstName = std::uint8_t(100 + g_Welt.GetRandom().Next() % 30);
    return true;
}

void CNPC::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // The block's type must be the kind that reads it: another would be written back as a kind
    // the manager does not know.
    const std::uint32_t kind = m_type;
    ReadFields(stream, version, *this);
    if (m_type != kind)
        throw CLoadExeption(MODULE, BAD_TYPE);
}
