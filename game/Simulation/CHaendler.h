// A trader: the player (kind 0) or a computer trader. Owns convoys, ships, trading offices and
// money; held inline in the world's trader slot array and reached through CHaendlerHandle.
#pragma once

#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CTraderAccount.h"
#include "Simulation/Map/CPosList.h"
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <cstdint>
#include <memory>
#include <string>

class CEventLoan;

// The player's handle; empty while there is no player.
CHaendlerHandle GetPlayerHandle();
void SetPlayerHandle(CHaendlerHandle handle);

class CKontor;

class CHaendler {
public:
    static constexpr uint32_t TRADER_FLAG_NO_LAND_OFFER = 0x10;
    static constexpr uint32_t FLAG_DESTROYED_ISLAND = 0x20;
    static constexpr uint32_t FLAG_HOSTILE_LETTER_SENT = 0x40;
    static constexpr uint32_t FLAG_TOWN_FULL_LETTER_SENT = 0x80;
    // The kind is a set of bits; 0 is the player. Bit 0: the reputation with the own nation
    // starts at 75. Bit 1: a town's local trader, whom the town store looks for among the
    // town's offices. Bit 2: named by first and last name like the player. The towns' local
    // traders are KIND_LOCAL.
    static constexpr uint16_t KIND_PLAYER = 0;
    static constexpr uint16_t KIND_OWN_NATION_REPUTATION = 1;
    static constexpr uint16_t KIND_LOCAL_TRADER = 2;
    static constexpr uint16_t KIND_NAMED = 4;
    static constexpr uint16_t KIND_LOCAL = KIND_OWN_NATION_REPUTATION | KIND_LOCAL_TRADER;

    CHaendler();
    ~CHaendler();
    CHaendler(const CHaendler&) = delete;
    CHaendler& operator=(const CHaendler&) = delete;
    // The slot array moves records while it grows.
    CHaendler& operator=(CHaendler&& other) noexcept
    {
        MoveFrom(other);
        return *this;
    }

    // Slot array bookkeeping.
    bool IsInUse() const { return m_inUse != 0; }
    void SetInUse(CHaendlerHandle handle);
    void ClearInUse() { m_inUse = 0; }

    // Takes over every field of the other record; the other's own handle, first office and info
    // record are emptied.
    void MoveFrom(CHaendler& other);

    // The info record: created only for kind 0 when missing; EnsureInfo resets it in any case.
    void CreateInfo();
    void EnsureInfo();
    CHaendlerInfo* GetInfo() const { return m_info.get(); }

    // Joins the trader list of a nation 0-3 (above 3: none, 255).
    void SetNation(uint8_t nation);

    CHaendlerHandle GetHandle() const { return m_handle; }
    CStadtHandle GetHomeTown() const { return m_homeTown; }
    void SetHomeTown(CStadtHandle town) { m_homeTown = town; }
    CKontorHandle GetFirstKontor() const { return m_firstOffice; }
    void SetFirstKontor(CKontorHandle office) { m_firstOffice = office; }
    uint16_t GetKind() const { return m_kind; }
    bool IsLocalTrader() const { return (m_kind & KIND_LOCAL_TRADER) != 0; }
    void SetKind(uint16_t kind) { m_kind = kind; }
    bool IsPlayer() const { return m_kind == KIND_PLAYER; }
    uint8_t GetNation() const { return m_nation; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlag(uint32_t mask) { m_flags |= mask; }
    void ClearFlag(uint32_t mask) { m_flags &= ~mask; }
    CTraderAccount& GetAccount() { return m_account; }
    const CTraderAccount& GetAccount() const { return m_account; }
    // The handles of the trader's letters, oldest first.
    CHandleList& GetLetters() { return m_letters; }
    const CHandleList& GetLetters() const { return m_letters; }
    CHandleList& GetConvoys() { return m_convoys; }
    CHandleList& GetShips() { return m_ships; }

    int32_t GetPriceSurcharge(unsigned nation) const { return nation < 4 ? m_priceSurcharge[nation] : 0; }
    void SetPriceSurcharge(unsigned nation, int32_t v)
    {
        if (nation < 4)
            m_priceSurcharge[nation] = v;
    }
    int32_t GetReputation(unsigned nation) const { return nation < 4 ? m_reputation[nation] : 0; }
    // The field itself (16.16), as a load or a set-up gives it.
    void SetReputationRaw(unsigned nation, int32_t v)
    {
        if (nation < 4)
            m_reputation[nation] = v;
    }
    // The governor's and viceroy's word: the reputation becomes the whole value within 0-100;
    // a nation turning hostile (level 0) or friendly again marks or clears its towns.
    void SetReputation(unsigned nation, int32_t value);
    uint8_t GetTradingTalent() const { return m_tradingTalent; }
    void SetTradingTalent(uint8_t t) { m_tradingTalent = t; }
    int32_t GetWealth() const { return m_wealth; }
    void SetWealth(int32_t w) { m_wealth = w; }
    int32_t GetRankPoints() const { return m_rankPoints; }
    void SetRankPoints(int32_t p) { m_rankPoints = p; }
    // Indices into the name pools; 255 = none.
    void SetNameIds(uint8_t first, uint8_t last)
    {
        m_firstName = first;
        m_lastName = last;
    }
    uint8_t GetFirstNameId() const { return m_firstName; }
    uint8_t GetLastNameId() const { return m_lastName; }
    uint8_t GetLetterOfMarque(unsigned nation) const { return nation < 4 ? m_lettersOfMarque[nation] : 0; }
    void SetLetterOfMarque(unsigned nation, uint8_t mask)
    {
        if (nation < 4)
            m_lettersOfMarque[nation] = mask;
    }

    // Goods marks of the info record; without one the good's base price.
    uint16_t GetGoodsMark(unsigned good, unsigned mark) const;
    void SetGoodsMark(unsigned good, unsigned mark, uint16_t value);
    CNPCHandle GetWife() const { return m_info ? m_info->wife : CNPCHandle(); }
    void ClearWife()
    {
        if (m_info)
            m_info->wife = CNPCHandle();
    }
    void IncMissionsDone();
    void IncMissionCounter();
    void SetArtifact(unsigned bit);
    uint32_t GetArtifacts() const { return m_info ? m_info->artifacts : 0; }
    unsigned CountFlags() const;
    void MarkTownEntered(CStadtHandle town);
    bool WasTownEntered(CStadtHandle town) const;
    void ClearTownsEntered();

    // Trade with towns. Computer traders and nations above 3 always pass; otherwise the
    // reputation must be above 24.99.
    bool HasMinReputation(unsigned nation) const;
    // The booking of a purchase (category 6) and of a sale (category 7) in a town, made before
    // the stores change. Nothing happens for a town that does not resolve, a good of 20 or more,
    // or no units. The reputation effect of trade joins these bookings with the reputation rules.
    void BookPurchase(CStadtHandle town, unsigned good, int32_t price, int32_t barrels, bool routeActive);
    void BookSale(CStadtHandle town, unsigned good, int32_t price, int32_t barrels, bool routeActive);

    // Reputation (16.16, 0-100). AddReputation gains at most 10 points a nation and week;
    // LoseReputation has no weekly limit; both act for the player only and tell the player when
    // a nation turns hostile (level 0) or friendly again. AlterReputation adds whole points.
    void AddReputation(unsigned nation, int32_t amount);
    void LoseReputation(unsigned nation, int32_t amount);
    void AlterReputation(unsigned nation, int32_t delta);
    void ClampReputation(unsigned nation);

    // Reputation from a town's timed events: (k + 1) / 2 through AddReputation for the town's
    // nation, and the town's trade counter for the player grows by counter x amount / 10.
    void ReputationForTown(CStadtHandle town, int32_t k);
    // +1.0 with each of the four nations (an island battle won).
    void ReputationAllNations();
    // The player's gift to a town (kind 0 its harbour towers, 1 its fund, 2 its donations): the
    // reputation with the town's nation and the town's trade counter grow, and the money given
    // is paid (category 12). Nothing unless the check allows it.
    void DonateToTown(CStadtHandle town, int32_t amount, uint8_t kind);
    // The check of a gift, which the dialogs that offer one ask: the human player gives at least
    // 1 and no more than the balance (the whole balance may go) to a town, of kind 0-2.
    bool CanDonateToTown(CStadtHandle town, int32_t amount, uint8_t kind) const;

    // Fights against a town or convoy of nation n. A town attacked costs 25 points with n alone
    // when another nation's letter of marque against n covers it, else with all four nations;
    // a covered attack earns 10 with each nation whose letter was used. A convoy attack is rated
    // by outcome (0: 10, 1: 3, 2: 7 points lost with the nations not covering it); pirates'
    // convoys (nation 4) earn 1 with everyone unless the outcome is 1. Mission convoys count
    // for nothing.
    void PunishTownAttack(CStadtHandle town);
    void RewardLoMAttack(CStadtHandle town);
    void RateConvoyAttack(CConvoyHandle convoy, uint8_t outcome);
    void ConvoyAttackOutcome0(CConvoyHandle convoy) { RateConvoyAttack(convoy, 0); }
    void ConvoyAttackOutcome1(CConvoyHandle convoy) { RateConvoyAttack(convoy, 1); }
    void ConvoyAttackOutcome2(CConvoyHandle convoy) { RateConvoyAttack(convoy, 2); }
    // A ship of the convoy beaten in a sea battle, rated as a convoy attack of the same outcome:
    // kind 0 sunk, 1 boarded or defeated, 2 a ship of a beaten convoy. Only an active trader
    // is rated.
    void RewardShipDefeat(CConvoyHandle convoy, uint8_t kind);
    // The weekly counters of reputation gained and lost with a nation (whole points, 0-255).
    uint8_t GetWeekGained(unsigned nation) const { return nation < 4 ? m_weeklyCounters[nation][0] : 0; }
    uint8_t GetWeekLost(unsigned nation) const { return nation < 4 ? m_weeklyCounters[nation][1] : 0; }

    // Letters of marque: the issuer 0-3's letter against the target 0-3.
    bool HasLoM(unsigned issuer, unsigned target) const;
    bool HasAnyLoMAgainst(unsigned target) const;
    bool HasLoMAgainstFromOther(unsigned target) const;
    // Buys the letter: nothing unless the reputation with the issuer is at least 10 and the
    // letter is not held yet; then it is held and the price is paid (category 12).
    void SetLoM(unsigned issuer, unsigned target, int32_t price);

    // The rank bonus table's entry of the trader's rank, column 0 or 1 (twice column 0).
    int32_t GetRankBonus(unsigned column) const;

    // The player's letters of marque after a change: an issuer the player's reputation has
    // fallen below 25 with takes back all of its letters; a letter against a nation the issuer
    // is no longer at war with expires, and the player is told (message 51).
    void CheckLoMs();

    // The rank 0-16: the highest row of the rank table whose threshold the rank points reach.
    uint8_t GetRank() const;
    // The rank table's limits of a rank (convoys, building licences); ranks above 16 use 16's.
    static uint16_t GetRankConvoyLimit(uint32_t rank);
    // The rank points a rank begins at; ranks above 16 use 16's.
    static int32_t GetRankThreshold(uint32_t rank);
    static uint8_t GetRankLicenceLimit(uint32_t rank);

    // The display name: the player's (kind 0) or a named trader's (kind bit 2) first and last name through
    // "ID_FORMAT_NAME_GLOBAL_TRADER", a computer trader's through "ID_FORMAT_NAME_LOCAL_TRADER"
    // with its home town's name.
    void FormatName(std::u16string& out) const;

    // Ships. BuyShip takes a ship offered for sale in the town when the balance covers the
    // price (category 5); SellShip puts one of the trader's own ships lying in the town's
    // harbour up for sale there and books the price (category 5).
    void BuyShip(CStadtHandle town, CSchiffHandle ship, int32_t price);
    void SellShip(CStadtHandle town, CSchiffHandle ship, int32_t price);
    // The first loan event (in queue order) of this town in which the trader lends or borrows.
    CEventLoan* FindLoanInTown(CStadtHandle town) const;
    // Over all the trader's offices: the rounded value x barrels of every good plus the equipment
    // values x amounts, whole part.
    int32_t GetKontorGoodsValue() const;
    // The office with the most buildings among those in towns of the nation (any town above 3);
    // the first found wins ties.
    CKontor* FindLargestKontor(unsigned nation) const;

    // The way points the player collects on the sea map, and the convoy they are meant for (not
    // saved). Naming another convoy cuts the list to 0 points.
    CPosList& GetWayPoints() { return m_wayPoints; }
    CConvoyHandle GetWayPointConvoy() const { return m_wayPointConvoy; }
    void SetWayPointConvoy(CConvoyHandle convoy);

    // The trader's daily update with the weekday 0-6, run by the world on every new day: the
    // player's presence, upkeep and reputation drift, the account's next period, the weekly
    // step, the convoys' costs, the sailors the player may hire, wealth and statistics.
    void UpdateDaily(uint32_t weekday);
    void WeeklyStep();
    void UpdateStatistics();
    // The sailors a town offers that the trader may hire: all for a computer trader, for the
    // player at most the town's counter and a quarter per reputation level above 0.
    uint16_t GetHireableSailors(CStadtHandle town, uint16_t offered) const;
    void OnSailorsHired(CStadtHandle town, uint16_t hired, uint16_t offered);
    void AddHireableSailors(CStadtHandle town, uint16_t n);
    // The bonus a wealthy town (wealth level above 3) pays the player for settlers: 100 gold for
    // each settler it still needs workers for; 0 for a computer trader or a poorer town. Paid
    // into the account (category 12) when a convoy sells the settlers, before they reach the
    // town's store.
    int32_t GetSettlerBonus(CStadtHandle town, int32_t settlers) const;
    void PaySettlerBonus(CStadtHandle town, int32_t settlers);

    // Wealth: convoys' cargo, ships, extra (the balance), offices' goods and loans; the rank
    // points keep the highest wealth ever reached.
    void UpdateWealth(int32_t extra);
    // A higher rank tells the player and brings the pirate islands up to the rank's count.
    void OnRankChange(uint8_t oldRank, uint8_t newRank);
    // Ranks above 16 are ignored; the rank points become the rank's threshold.
    void SetRank(uint32_t rank);
    // 0-9 from the fights and annexations; 0 without an info record.
    uint8_t GetSuccessLevel() const;
    // (1 - level / 3) x 0.2 (16.16) for a reputation (16.16); the game's level multiplies it.
    static int32_t SurchargeFor(int32_t reputation);

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    void DriftReputation(const int32_t (&presence)[4]);
    void OnLevelChange(unsigned nation, int32_t oldLevel, bool tell);
    bool TakesReputation(unsigned nation) const;
    int32_t ByTalent(int32_t amount) const;
    static void MarkHostileTowns(unsigned nation, bool on);
    void BookConvoyCosts();
    void GrowHireableSailors();

    uint16_t m_kind = KIND_PLAYER;
    uint32_t m_reserved32 = 0;
    uint16_t m_reserved16 = 0;
    uint8_t m_reserved8 = 0;
    uint8_t m_reservedFlag = 1;
    int32_t m_wealth = 0;
    CStadtHandle m_secondTown;
    uint8_t m_lettersOfMarque[4] = {};
    uint8_t m_firstName = 255;
    uint8_t m_lastName = 255;
    uint8_t m_reservedName = 255;
    CStadtHandle m_homeTown;
    CHaendlerHandle m_handle;
    uint8_t m_nation = 255;
    uint8_t m_inUse = 0;
    CHandleList m_letters{CLetterHandle::TYPE_ID};
    CHandleList m_convoys{CConvoyHandle::TYPE_ID};
    CHandleList m_ships{CSchiffHandle::TYPE_ID};
    int32_t m_rankPoints = 0;
    uint32_t m_flags = 0;
    CTraderAccount m_account;
    CKontorHandle m_firstOffice;
    int32_t m_reputation[4] = {};
    // The surcharge of a reputation of 0 until the reputation is initialised.
    int32_t m_priceSurcharge[4] = {13107, 13107, 13107, 13107};
    uint8_t m_weeklyCounters[4][2] = {};
    uint32_t m_townsEntered[4] = {};
    std::unique_ptr<CHaendlerInfo> m_info;
    uint8_t m_tradingTalent = 0;
    uint8_t m_reserved1 = 0;
    uint8_t m_reserved2 = 0;
    CPosList m_wayPoints;
    CConvoyHandle m_wayPointConvoy;

public:
    // The start reputation with every nation and the price surcharges, by the game's difficulty;
    // the player also discovers the start towns.
    void InitReputation(uint8_t nation, uint32_t seed);
    // Discovers the home town and the four towns of its nation nearest to it (with a random
    // part of the distance).
    void DiscoverStartTowns(CStadtHandle home, uint32_t seed);

    // min(reputation / 25, 3) of the whole reputation, and 0 for a nation above 3.
    int32_t GetRepLevel(unsigned nation) const;
    // One of the trader's offices in a town of the nation (the first in its chain), or null.
    CKontor* PickOfficeInNation(unsigned nation) const;
    // Keeps a wife who is still there; otherwise a bride (character type 9) becomes the wife.
    void SetWife(CNPCHandle wife);
    // A computer trader's further convoy: the roomiest ship for sale in the nearest town that
    // sells ships (a ship whose guns leave no room in its hold is not taken), bought at no cost;
    // when none is bought, a small ship of the trader's nation built in its home town.
    void AcquireConvoy();

    // The towns whose building licence is held, compared with the rank's licence limit.
    uint8_t CountMarkedTowns() const;
    // Whether the rank allows another convoy.
    bool CanAddConvoy() const;
    // Whether the town is attacked from land, or one of the trader's convoys lies there with its
    // town business done (state 4).
    bool HasConvoyReadyInTown(CStadtHandle town) const;
    // The letter that the town has no room left, once per trader.
    void SendTownFullLetter(CStadtHandle town);
};

// The start of a trader: the start table of the player (gold and ship type by difficulty and
// start capital) and the ship types of the local traders.
struct SStartTableRow {
    int32_t gold;
    uint8_t shipType;
};
const SStartTableRow& GetStartTableRow(uint8_t difficulty, uint8_t capital);
// The ship-type row of a nation 0-3 at index i (0-7), and whether a type allows a nation.
uint8_t GetLocalShipType(uint8_t nation, unsigned i);
bool ShipTypeAllowsNation(uint8_t type, uint8_t nation);

// A town's local computer trader: warehouse and office in the town, a first convoy of up to four
// ships with cutlasses, cannons, ammunition and crew, and its reputation. Null when the town does
// not resolve or no trader slot can be had.
CHaendler* CreateLocalTrader(CStadtHandle town, uint32_t seed);

// Moves every handle of one list to the end of another (the source is emptied).
void MoveHandleList(CHandleList& target, CHandleList& source);

// The traders of the world (handle type 9).
extern SimuArrayDyn<CHaendler, CHaendlerHandle> g_Traders;
