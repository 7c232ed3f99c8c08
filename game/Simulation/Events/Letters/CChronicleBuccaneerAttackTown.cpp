/*
 * Records what a buccaneer did to a town and picks the wording from the kind of act. Fill reads
 * the captain's name and nation through the convoy and stores them, so the texts never need the
 * convoy again. GetText turns kind, success and land into a text id, then fills in the nation and
 * name.
 */
#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

// The body texts of the kinds 2-11.
const char* const kActTexts[10] = {
    "ID_CHRONICLES_BUCC_DESTROY_PLAYER_STOCK",
    "ID_CHRONICLES_BUCC_DESTROY_TOWN_STOCK",
    "ID_CHRONICLES_BUCC_STEAL_WORKERS",
    "ID_CHRONICLES_BUCC_STEAL_GOODS",
    "ID_CHRONICLES_BUCC_PLAGUE",
    "ID_CHRONICLES_BUCC_INT_TRADERS",
    "ID_CHRONICLES_BUCC_STRIKE",
    "ID_CHRONICLES_BUCC_RATS",
    "ID_CHRONICLES_BUCC_FOOD_POISONING",
    "ID_CHRONICLES_BUCC_DESTROY_HARVEST",
};

}  // namespace

bool CChronicleBuccaneerAttackTown::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    // A dead handle is refused, while a living convoy of another type just ends in false, before
    // any field is set or anything is posted.
    if (convoy == nullptr)
        Refuse("received invalid convoy handle");
    if (convoy->Type != CONVOY_BUCCANEER)
        return false;
    // A buccaneer without a captain record keeps the unknown name and nation.
    if (const CCaptain* captain = convoy->GetCaptain()) {
        m_name = captain->LastName;
        m_nation = captain->CaptainNation;
    }
    m_town = d.town;
    m_kind = d.kind;
    m_land = d.land;
    m_success = d.success;
    m_count = d.count;
    PostChronicle();
    return true;
}

void CChronicleBuccaneerAttackTown::GetText(std::u16string& text) const
{
    const char* id = nullptr;
    // Failure is tested first, so a failed attack reads the same by land or sea. Other kinds index
    // the table from 2: kind 4 gives entry 2, the stolen workers.
    if (m_kind == KIND_ATTACK)
        id = m_success == 0 ? "ID_CHRONICLES_BUCC_ATTACK_FAILED"
                            : (m_land != 0 ? "ID_CHRONICLES_BUCC_ATTACK_LAND" : "ID_CHRONICLES_BUCC_ATTACK_SEA");
    else if (m_kind >= KIND_DESTROY_PLAYER_STOCK && m_kind <= KIND_DESTROY_HARVEST)
        id = kActTexts[m_kind - KIND_DESTROY_PLAYER_STOCK];
    // Reached for kind 0, which CreateData starts with, and for kinds above 11.
    if (id == nullptr) {
        text = u"ERROR";
        return;
    }
    const std::u16string nation = LoadText(FormatIndexedName("ID_CHRONICLES_BUCC_NATION_%02d", m_nation, 0));
    const std::u16string name = Name(CNames::KIND_BUCCANEER, m_name);
    // Only the stolen workers' text takes the count.
    if (m_kind == KIND_STEAL_WORKERS)
        text = FillText(id, {nation, name, Grouped(std::int32_t(m_count))});
    else
        text = FillText(id, {nation, name});
}

void CChronicleBuccaneerAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_BUCC_ATTACK_SUBJECT", {TownName(m_town)});
}
