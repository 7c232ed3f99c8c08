/*
 * Unpacks a savegame into memory, lets the game's own reader load it and prints what it finds. The
 * reader fills the game's global objects, and the lines on player, convoys, ships and offices are
 * taken from those, so they can only follow the read. A callback notes where each block ends; that
 * offset gives the block sizes, the place of a failure and the count of trailing bytes. After a
 * failed read the dump still prints what was reached, but leaves out ships, offices and trailing
 * bytes.
 */
#include "SaveDump.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegamePacking.h"

#include "OrvaneLogging.h"

#include <string>
#include <vector>

namespace {

// Makes a name printable as plain ASCII: each UTF-16 unit from 0x80 up becomes one '?', so "Zoë"
// prints as "Zo?" and a surrogate pair as two.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (const char16_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace

bool DumpSavegame(const std::uint8_t* data, std::size_t size, std::ostream& out)
{
    out << "file: " << size << " bytes\n";
    std::vector<std::uint8_t> raw;
    try {
        const std::uint32_t n = SavegameUnpackedSize(data, size);
        // The claimed size comes from the file, so it is held against the game's limit before raw
        // is resized to it.
        if (n > CGameFlow::MAX_UNPACKED_SIZE) {
            out << "unpack failed: " << n << " bytes claimed, more than a game loads\n";
            return false;
        }
        raw.resize(n);
        DecompressSavegame(data, size, raw.data(), raw.size());
    } catch (const CLoadExeption& e) {
        out << "unpack failed: " << e.GetFile() << " line " << e.GetLine() << "\n";
        return false;
    }
    // The first four bytes are a little-endian number whose top bit marks the stored form. Bytes
    // 10 00 00 80 (hex) give 0x80000010, negative as a signed number, so "stored"; with 00 as the
    // last byte it is "packed".
    const bool stored =
        static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24) < 0;
    out << "form: " << (stored ? "stored" : "packed") << ", unpacked " << raw.size() << " bytes\n";

    // End offset of the last block that was read whole. It keeps its value when ReadGame throws,
    // and the messages and checks below rely on that.
    std::uint32_t last = 0;
    bool ok = true;
    try {
        CMemStream s(raw.data(), static_cast<std::uint32_t>(raw.size()));
        // end counts from the start of the unpacked data, so a block's size is the difference from
        // the end before it: ends of 4 and 120 print 4 and 116 bytes.
        g_GameFlow.ReadGame(s, [&](const char* block, std::uint32_t end) {
            out << "block " << block << ": " << (end - last) << " bytes\n";
            last = end;
        });
    } catch (const CLoadExeption& e) {
        out << "read failed after " << last << " bytes: " << e.GetFile() << " line " << e.GetLine() << "\n";
        ok = false;
    } catch (const std::exception& e) {
        out << "read failed after " << last << " bytes: " << e.what() << "\n";
        ok = false;
    }
    // Taken from the raw bytes and not from the reader, so the version shows even when the read
    // failed at once.
    if (raw.size() >= 4)
        out << "version: " << (raw[0] | raw[1] << 8 | raw[2] << 16 | std::uint32_t(raw[3]) << 24) << "\n";
    // The first four bytes are the version, so a larger offset means that a block after it was
    // read. This part does not ask for ok: a save that breaks off later still shows its player and
    // routes.
    if (last > 4) {
        const CGameInfo& info = g_GameInfo;
        out << "player: " << Narrow(info.firstName) << " " << Narrow(info.lastName) << "\n"
            << "date: " << int(info.day) << "." << int(info.month) << "." << info.year << "\n"
            << "gold: " << info.gold << ", level " << int(info.level) << ", rank " << int(info.rank) << ", kind "
            << int(info.gameKind) << ", property " << int(info.property) << "\n"
            << "play seconds: " << info.playSeconds << ", logo " << info.logo.size() << " bytes\n"
            << "world time: " << g_Welt.GetTime() << "\n";
        // Each convoy's trade route: its stops' towns, whether it runs, and what its market trades
        // paid and took in (the current and the last round).
        for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle())) {
            // A convoy may have no route, or one without stops; neither gets a line.
            const CAutoTradeRoute* route = k->FindAutoTradeRoute();
            if (route == nullptr || route->GetStopCount() == 0)
                continue;
            out << "route: convoy " << k->GetHandle().GetValue() << " stops";
            for (std::uint8_t i = 0; i < route->GetStopCount(); ++i)
                out << " " << route->GetStop(i)->GetTown().GetValue();
            out << ", active " << (route->IsActive() ? 1 : 0) << ", paid "
                << route->GetCurrent(CAutoTradeRoute::MARKET_PAID) + route->GetLast(CAutoTradeRoute::MARKET_PAID)
                << ", received "
                << route->GetCurrent(CAutoTradeRoute::MARKET_RECEIVED) +
                       route->GetLast(CAutoTradeRoute::MARKET_RECEIVED)
                << "\n";
            // The player's own orders at each stop: how much of the good each side moves (-1 as
            // much as possible) and at what price limit, or with the trading office.
            for (std::uint8_t i = 0; i < route->GetStopCount(); ++i)
                for (std::uint8_t g = 0; g < CAutoTradeStop::GOODS; ++g) {
                    const CAutoTradeStop* stop = route->GetStop(i);
                    if (stop->GetOrderKind(g) != CAutoTradeStop::KIND_MANUAL)
                        continue;
                    out << "route order: convoy " << k->GetHandle().GetValue() << " stop " << int(i) << " good "
                        << int(g);
                    // Each order prints both sides, selling first. Selling to the town means
                    // unloading the ships, buying means loading them.
                    for (const std::uint8_t side : {CAutoTradeStop::SIDE_SELL, CAutoTradeStop::SIDE_BUY}) {
                        std::int16_t amount = 0;
                        std::int32_t limit = 0;
                        // The return value says whom the side deals with, and amount and limit are
                        // filled in. Only the two market kinds have a price: an amount of -1 with
                        // limit 120 on the selling side prints ", unload -1 at 120", while another
                        // kind prints "office" in place of the price.
                        const std::uint8_t kind = stop->GetLimits(g, side, amount, limit);
                        out << (side == CAutoTradeStop::SIDE_SELL ? ", unload " : ", load ") << amount;
                        if (kind == CAutoTradeStop::LIMIT_SELL_MARKET || kind == CAutoTradeStop::LIMIT_BUY_MARKET)
                            out << " at " << limit;
                        else
                            out << " office";
                    }
                    out << "\n";
                }
        }
    }
    // The player's ships: where each lies and in what state.
    if (ok && !GetPlayerHandle().IsEmpty())
        for (const CSchiff* ship = g_Ships.GetFirst(); ship != nullptr; ship = g_Ships.GetNext(ship->GetHandle()))
            if (ship->GetOwner() == GetPlayerHandle())
                out << "player ship " << ship->GetHandle().GetValue() << ": type " << int(ship->GetShipType())
                    << ", state " << ship->GetState() << ", place " << ship->GetLocation() << ", hull "
                    << ship->GetHull() << " of " << ship->GetMaxHull() << "\n";
    // Offices are listed only after a complete read.
    if (ok) {
        // The player's trading offices: what each trades on its own and the barrels it holds.
        for (const CKontor* o = g_Kontors.GetFirst(); o != nullptr; o = g_Kontors.GetNext(o->GetHandle())) {
            if (o->GetOwner() != GetPlayerHandle())
                continue;
            out << "office " << o->GetHandle().GetValue() << " in town " << o->GetTown().GetValue() << ": buys "
                << o->GetBuyFlags() << ", sells " << o->GetSellFlags() << ", barrels";
            // The goods are printed without names, so the position in the line is the number of
            // the good, 0 to 19.
            for (std::uint8_t g = 0; g < 20; ++g)
                out << " " << o->GetGoods().GetBarrels(g);
            out << "\n";
        }
    }
    // Bytes left behind the last block are reported but do not make the dump fail.
    if (ok && last != raw.size())
        out << "trailing bytes: " << (raw.size() - last) << "\n";
    return ok;
}

void KeepSaveDumpOutOfTheUserFolders()
{
    NOrvane::Log().SetPath("/dev/null");
}
