// The data a whole-game load needs of the missions when a test's game has none: an archive whose
// mission data file defines no mission type, mounted for as long as the object lives (a load
// refuses a game without the file).
#pragma once

#include "support/TestArchive.h"

namespace NTestSupport {

class CMissionDataArchive {
public:
    CMissionDataArchive() : m_archive("missiondata") { m_archive.Write("lua/data/missions.bin", "-- no missions\n"); }
    bool Mount() { return m_archive.Mount(); }

private:
    CTestArchive m_archive;
};

}  // namespace NTestSupport
