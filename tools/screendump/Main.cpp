// screendump: loads a screen file of a data folder headless, through the drawable factory as
// the game loads it (with the game's own drawable types), and prints its drawable tree: one
// drawable a line, indented two spaces per level, with class name, name, position and size.
//
//   screendump FOLDER FILE      e.g. screendump build/debug-asan/gamedata MAINMENU_800x600.screen
//
// Exit code 0 for a tree, 1 for wrong arguments, 2 when the folder or the file cannot be used.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

void Dump(const NVelLib::CDrawable& d, int depth)
{
    NVelLib::CPoint pos;
    d.Pos(pos);
    int w = 0, h = 0;
    d.Size(w, h);
    std::printf("%*s%s %s %d %d %d %d%s%s\n", depth * 2, "", d.ClassName().c_str(), d.GetName().c_str(), pos.x, pos.y,
                w, h, d.IsVisible() ? "" : " hidden", d.IsEnabled() ? "" : " disabled");
    for (NVelLib::CObject* child : d.Children())
        if (child->IsDrawableObject())
            Dump(*static_cast<const NVelLib::CDrawable*>(child), depth + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screendump FOLDER FILE\n");
        return 1;
    }
    std::ostringstream report;
    NVelLib::VelLibInit(report);
    int rc = 2;
    if (!NVelLib::g_pArchiveMgr || !NVelLib::g_pArchiveMgr->AddArchive(argv[1])) {
        std::fprintf(stderr, "screendump: cannot open the data folder %s\n", argv[1]);
    } else if (NVelLib::g_pPartMapper && !NVelLib::g_pPartMapper->LoadMap("")) {
        // The screens' animations find their texture pages through the folder's part map.
        std::fprintf(stderr, "screendump: the data folder %s has no part map\n", argv[1]);
    } else if (!NVelLib::g_pDrawableFab) {
        std::fprintf(stderr, "screendump: the library has no drawable factory\n");
    } else {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        std::unique_ptr<NVelLib::CDrawable> root;
        try {
            root.reset(NVelLib::g_pDrawableFab->CreateType(nullptr, argv[2], nullptr, nullptr));
        } catch (const NOrvane::CException& e) {
            std::fprintf(stderr, "screendump: %s\n", e.what());
        }
        if (root) {
            Dump(*root, 0);
            rc = 0;
        } else {
            std::fprintf(stderr, "screendump: cannot load %s\n", argv[2]);
        }
    }
    NVelLib::VelLibExit(report);
    return rc;
}
