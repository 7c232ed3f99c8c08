// The engine's world manager and its export.
#pragma once

#include "Vantorra.h"

namespace NVantorra {

// One world at a time, a scene loaded below a target node. The world "<name>" is the scene file
// "worlds/<name>.scn", loaded into a node "<name>_world".
class IWorldManager {
public:
    // The node worlds load below (the world's root).
    virtual ITransformationNode* Target() = 0;
    // Loads the world below the target, in place of the one loaded before; throws
    // IGenericException* when the scene does not load (and then holds no world).
    virtual void LoadWorld(ITransformationNode* target, const char* name) = 0;
    // Readies the loaded world for drawing and shows it.
    virtual void Activate() = 0;
    // Destroys the loaded world; nothing when none is loaded.
    virtual void DestroyWorld() = 0;
    // The loaded world's node, or null.
    virtual ITransformationNode* LoadedWorld() const = 0;
    // The engine's report of an exception (logged; kept as the last report), which it frees.
    virtual void Report(IBaseException* exception) = 0;
    virtual const char* LastReport() const = 0;

protected:
    ~IWorldManager() = default;
};

}  // namespace NVantorra

extern "C" {
// "VantorraWorldManager": the running engine's world manager, or null when the engine is not
// started.
using VantorraWorldManagerFn = NVantorra::IWorldManager* (*)();
}
