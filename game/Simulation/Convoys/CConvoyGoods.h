// The cargo layer of a convoy: barrels of the 20 goods, the six kinds of equipment, an average
// value for each, and the load. It is the one place where goods and equipment enter or leave a
// convoy: the market of the town it lies in, the owner's trading office there, transfers between
// convoys and with towns, merging and the automatic outfit. It works on the convoy's own fields;
// callers build it over a convoy for the operation at hand.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CKonvoi;
class CHaendler;
class CStadt;
class CSchiff;

class CConvoyGoods {
public:
    static constexpr std::uint8_t GOODS = 20;
    static constexpr std::uint8_t ARMS = 6;
    static constexpr std::uint8_t CANNONS = 5;
    static constexpr std::int16_t MAX_ARMS = 32767;
    static constexpr std::int32_t CANNON_ROOM = 3;

    explicit CConvoyGoods(CKonvoi& convoy) : m_convoy(convoy) {}

    // Space and values.
    std::int16_t GetFreeSpace() const;
    void RecalcLoad();
    // The cargo's worth for a hunter at sea: the barrels of goods 0-18 at the base prices, kept in
    // SpareValue wherever goods come aboard or leave.
    void UpdateCargoWorth();
    std::int32_t GetGoodsValue(std::uint8_t good) const;
    std::int32_t GetEquipmentValue(std::uint8_t kind) const;
    std::int32_t GetLoadRatio() const;

    // Goods; totalPrice is the price of all n barrels.
    void AddGoodsPriced(std::uint8_t good, std::int16_t n, std::int32_t totalPrice);
    void AddGoods(std::uint8_t good, std::int16_t n) { AddGoodsPriced(good, n, 0); }
    std::int16_t RemoveGoods(std::uint8_t good, std::int16_t n);

    // Equipment.
    std::int16_t GetRoomEquipment(std::uint8_t kind, std::int16_t n) const;
    void AddEquipmentPriced(std::uint8_t kind, std::int16_t n, std::int32_t totalPrice);
    void AddEquipment(std::uint8_t kind, std::int16_t n) { AddEquipmentPriced(kind, n, 0); }
    std::int16_t RemoveEquipment(std::uint8_t kind, std::int16_t n);

    // The count of an equipment kind (0 for kind 6 or more).
    std::int16_t GetEquipment(std::uint8_t kind) const;
    // Shot of kinds 2-4 from the cannons carried: (v + 6) x cannons / 4, v drawn (& 15) or 54.
    void SetAmmunition(bool random);
    // Load, goods, equipment and values all 0.
    void ClearCargo();
    // The automatic outfit of a computer convoy: full crew, cannons topped up, cutlasses for the
    // crew, muskets and shot by crew and cannons.
    void Equip();

    // The market of the town the convoy lies in.
    std::int16_t BuyFromTown(std::uint8_t good, std::int16_t n);
    std::int16_t SellToTown(std::uint8_t good, std::int16_t n);
    void SellAllToTown();
    std::int16_t BuyEquipmentFromTown(std::uint8_t kind, std::int16_t n);
    std::int16_t SellEquipmentToTown(std::uint8_t kind, std::int16_t n);

    // The owner's trading office in the convoy's town.
    std::int16_t TakeFromKontor(std::uint8_t good, std::int16_t n);
    std::int16_t StoreGoods(std::uint8_t good, std::int16_t n);
    std::int16_t TakeEquipmentFromKontor(std::uint8_t kind, std::int16_t n);
    std::int16_t StoreEquipment(std::uint8_t kind, std::int16_t n);

    // Between two convoys: of one owner in one town (values kept), or in one battle (price 0).
    std::int16_t TransferGoods(CKonvoi& target, std::uint8_t good, std::int16_t n);
    std::int16_t TransferArms(CKonvoi& target, std::uint8_t kind, std::int16_t n);

    // The transfer screen: free moves with a town.
    std::int16_t TakeFromTown(CStadtHandle town, std::uint8_t good, std::int16_t n);
    std::int16_t GiveToTown(CStadtHandle town, std::uint8_t good, std::int16_t n);
    std::int16_t TakeEquipmentFromTown(CStadtHandle town, std::uint8_t kind, std::int16_t n);
    std::int16_t GiveEquipmentToTown(CStadtHandle town, std::uint8_t kind, std::int16_t n);

    // The cargo one ship carries: 20 goods, then the six equipment kinds, added to out (cleared
    // first with reset). False when the ship is not in the convoy.
    static constexpr int SHARE_COUNTS = 26;
    bool GetShipShare(const CSchiff& ship, std::int32_t (&out)[SHARE_COUNTS], bool reset) const;
    // Takes the ship's share off the convoy before the ship is lost: adds the barrels lost to the
    // first total and sets the second to the cannons lost.
    void RemoveShipShare(CSchiff& ship, std::int32_t* totalsOut);

    // The other convoy's cargo folds into this one and the other ends empty.
    void MergeFrom(CKonvoi& other);
    // Throws goods over board while the load exceeds the capacity; cannons stay.
    void ShedToCapacity();

private:
    bool IsDocked() const;
    // The convoy's town when it lies docked in one that resolves.
    CStadt* DockedTown() const;
    // The trader that owns the convoy (none for a pirate convoy, owned by an island).
    CHaendler* Owner() const;
    bool PassesReputation(const CHaendler* owner, const CStadt& town) const;
    // Cut to the settlers a town lets its owner take: the surplus for a human, the settlers
    // available to traders for a computer trader.
    std::int16_t CapSettlers(const CStadt& town, const CHaendler* owner, std::int16_t n) const;
    std::int16_t CapCannons(std::int16_t n) const;
    void DealOutCannons();
    void DealOutCutlasses();

    CKonvoi& m_convoy;
};
