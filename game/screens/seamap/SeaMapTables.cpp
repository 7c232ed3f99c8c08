/*
 * Holds the sea map's fixed data: two lists of map points and two lists of picture paths, with
 * their lengths declared in the header.
 */
#include "screens/seamap/SeaMapTables.h"

namespace NSeaMapTables {

// The length comes from the header, so the two must change together: surplus entries do not
// compile, but missing ones are silently filled with zeros.
const MapPos kFirstPoints[kFirstPointCount] = {
    {2545, 959},  {2597, 1110}, {2739, 1194}, {2863, 1283}, {2980, 1663}, {3113, 1568}, {3776, 2011},
    {4275, 2006}, {4322, 2126}, {4463, 2273}, {4533, 2468}, {4744, 2639}, {4507, 2838},
};

const MapPos kSecondPoints[kSecondPointCount] = {
    {1870, 701}, {2992, 1908}, {2954, 1840}, {2400, 1756}, {3313, 2910}, {3026, 3050}, {948, 1666},
};

// Entries carry no key, so their order is their meaning. A missing entry would be a null pointer.
const char* const kShipInfoPictures[kShipInfoPictureCount] = {
    "imagesSD\\Tm2_Seekarte_SchiffInfo_England.aim",   "imagesSD\\Tm2_Seekarte_SchiffInfo_Frankreich.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Holland.aim",   "imagesSD\\Tm2_Seekarte_SchiffInfo_Spanien.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Pirat.aim",     "imagesSD\\Seekarte_Schiff_Flagge_Blau.aim",
    "imagesSD\\Seekarte_Schiff_Flagge_Autohandel.aim", "imagesSD\\Tm2_Flag_tex_mini.aim",
    "imagesSD\\Seekarte_Schiff_Flagge_Rot.aim",
};

// Icon numbers start at 1 and indexes at 0, so icon 10 is at index 9.
const char* const kShipIcons[kShipIconCount] = {
    "imagesSD\\Seekarte_Schiff_01_Icn.aim", "imagesSD\\Seekarte_Schiff_02_Icn.aim",
    "imagesSD\\Seekarte_Schiff_03_Icn.aim", "imagesSD\\Seekarte_Schiff_04_Icn.aim",
    "imagesSD\\Seekarte_Schiff_05_Icn.aim", "imagesSD\\Seekarte_Schiff_06_Icn.aim",
    "imagesSD\\Seekarte_Schiff_07_Icn.aim", "imagesSD\\Seekarte_Schiff_08_Icn.aim",
    "imagesSD\\Seekarte_Schiff_09_Icn.aim", "imagesSD\\Seekarte_Schiff_10_Icn.aim",
};

}  // namespace NSeaMapTables
