/*
 * Passes create data to the letter handler and turns an NOrvane::CException into a log line; the
 * buccaneer entry is built first and then takes that same path.
 */
#include "Simulation/Battles/BattleReports.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerDestroyed.h"
#include "Simulation/Events/Letters/CLetterHandler.h"

#include <string>

void FileBattleReport(const void* createData, const char* battle)
{
    try {
        GetLetterHandler().CreateLetter(createData);
    } catch (const NOrvane::CException& e) {
        NOrvane::Log().Write(1, (std::string(battle) + ": report not filed: " + e.what() + "\n").c_str());
    }
}

void FileBuccaneerDestroyed(CConvoyHandle buccaneer, CConvoyHandle destroyer)
{
    const CKonvoi* k = buccaneer.Resolve();
    if (k == nullptr || k->Type != CONVOY_BUCCANEER)
        return;
    CChronicleBuccaneerDestroyed::CreateData report;
    report.convoy = buccaneer;
    const CKonvoi* other = destroyer.Resolve();
    // Nations 0 to 3 are kept; a player's convoy, one that no longer resolves or a nation of 4 and
    // up is filed as 4.
    report.destroyer = other != nullptr && other->Type != CONVOY_PLAYER && other->Nation < 4 ? other->Nation : 4;
    FileBattleReport(&report, "battle");
}
