// A screen built from a manifest of a test's own (a demo screen with one control dropped or
// recast) and put in a temporary archive in place of the data's, while a controller is created
// from it: the text of what the creation threw ("" for nothing).
#pragma once

#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include "OrvaneException.h"
#include "datagen/ScreenManifest.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <string>

namespace NTestSupport {

// What making a controller of the class under the parent threw ("" for nothing); the controller
// is destroyed after.
template <class TControl, class TParent>
std::string ThrownByCreate(TParent* parent)
{
    std::string thrown;
    TControl control;
    try {
        control.Create(parent);
    } catch (const NOrvane::CException& e) {
        thrown = e.what();
    }
    control.Destroy();
    return thrown;
}

// With a data folder given, the variant stands over that folder's files (its other screens,
// fonts and pictures).
template <class TControl>
std::string CreateFromVariant(const std::string& manifest, const std::string& screenFile, NVelLib::CObject* parent,
                              CVelHarness& harness, const char* over = nullptr)
{
    CTempFolder folder{"screen_variant"};
    folder.Write("scripts/" + screenFile,
                 NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(manifest, screenFile)));
    NVelLib::CArchiveManager archive;
    if (over != nullptr && !archive.AddArchive(over))
        return "no data folder";
    if (!archive.AddArchive(folder.Path().c_str()))
        return "no archive";
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archive;
    const std::string thrown = ThrownByCreate<TControl>(parent);
    harness.Frame();
    NVelLib::g_pArchiveMgr = previous;
    return thrown;
}

}  // namespace NTestSupport
