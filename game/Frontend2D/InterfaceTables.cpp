/*
 * Holds the constant data behind the build menu's symbols and the interface's colours; there is no
 * logic here, so the position of each entry is its only key.
 */
#include "Frontend2D/InterfaceTables.h"

namespace NInterfaceTables {

// In rows 0 to 15 the number ending the text key equals the row's index, as with row 11 and
// IDTM_GEBAEUDE_BETRIEB_11. Rows 16 to 21 repeat one pair on purpose of position: dropping the
// repeats would move Lagerhaus from row 22 to 17. A row too many does not compile, but a row too
// few leaves null pointers at the end.
const SBuildingSymbol kBuildingSymbols[kBuildingSymbolCount] = {
    {"Tm2_Baumenu_GebSymb_Getreide", "IDTM_GEBAEUDE_BETRIEB_00"},
    {"Tm2_Baumenu_GebSymb_Fruechte", "IDTM_GEBAEUDE_BETRIEB_01"},
    {"Tm2_Baumenu_GebSymb_Holz", "IDTM_GEBAEUDE_BETRIEB_02"},
    {"Tm2_Baumenu_GebSymb_Lehmziegel", "IDTM_GEBAEUDE_BETRIEB_03"},
    {"Tm2_Baumenu_GebSymb_Mais", "IDTM_GEBAEUDE_BETRIEB_04"},
    {"Tm2_Baumenu_GebSymb_Zucker", "IDTM_GEBAEUDE_BETRIEB_05"},
    {"Tm2_Baumenu_GebSymb_Baumwolle", "IDTM_GEBAEUDE_BETRIEB_06"},
    {"Tm2_Baumenu_GebSymb_Hanf", "IDTM_GEBAEUDE_BETRIEB_07"},
    {"Tm2_Baumenu_GebSymb_Fleisch", "IDTM_GEBAEUDE_BETRIEB_08"},
    {"Tm2_Baumenu_GebSymb_Kleidung", "IDTM_GEBAEUDE_BETRIEB_09"},
    {"Tm2_Baumenu_GebSymb_Seile", "IDTM_GEBAEUDE_BETRIEB_10"},
    {"Tm2_Baumenu_GebSymb_Rumbrennerei", "IDTM_GEBAEUDE_BETRIEB_11"},
    {"Tm2_Baumenu_GebSymb_Kaffee", "IDTM_GEBAEUDE_BETRIEB_12"},
    {"Tm2_Baumenu_GebSymb_Kakao", "IDTM_GEBAEUDE_BETRIEB_13"},
    {"Tm2_Baumenu_GebSymb_Farbstoffe", "IDTM_GEBAEUDE_BETRIEB_14"},
    {"Tm2_Baumenu_GebSymb_Tabak", "IDTM_GEBAEUDE_BETRIEB_15"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Wohngebaeude", "IDTM_GEBAEUDE_WOHNGEBAEUDE"},
    {"Tm2_Baumenu_GebSymb_Lagerhaus", "IDTM_GEBAEUDE_LAGERHAUS"},
    {"Tm2_Baumenu_GebSymb_Schule", "IDTM_GEBAEUDE_SCHULE"},
    {"Tm2_Baumenu_GebSymb_Spital", "IDTM_GEBAEUDE_SPITAL"},
    {"Tm2_Baumenu_GebSymb_Verteidigungstuerme", "IDTM_GEBAEUDE_TURM"},
    {"Tm2_Baumenu_GebSymb_Kneipe", "IDTM_GEBAEUDE_KNEIPE"},
    {"Tm2_Baumenu_GebSymb_Werft", "IDTM_GEBAEUDE_WERFT"},
    {"Tm2_Baumenu_GebSymb_Kirche", "IDTM_GEBAEUDE_KIRCHE"},
    {"Tm2_Baumenu_GebSymb_Plaetze", "IDTM_GEBAEUDE_PLATZ"},
    {"Tm2_Baumenu_GebSymb_Baeume", "IDTM_GEBAEUDE_BAUM"},
};

// Each colour has the same red, green and blue as the opaque colour of the same index; only the
// alpha differs, 0xDC being 220 of 255.
const std::uint32_t kTranslucentColours[kTranslucentColourCount] = {0xDCFFFFFFu, 0xDC6400B4u, 0xDCFF3200u, 0xDCEBD200u};
// Index 4 exists only in this table, so an index valid here may lie outside the translucent one.
const std::uint32_t kOpaqueColours[kOpaqueColourCount] = {0xFFFFFFFFu, 0xFF6400B4u, 0xFFFF3200u, 0xFFEBD200u,
                                                          0xFF1414AFu};

}  // namespace NInterfaceTables
