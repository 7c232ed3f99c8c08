// The planar shadows of the 3D engine. A shadow object under a root node casts the meshes below
// that root which carry both cast settings onto its plane, away from its light; the 3D renderer
// darkens the picture where the shadow falls before it draws those meshes, so that they stand on
// their own shadow. A scene file's "light <name>" line makes a light, whose translation (a key
// line below it) is the direction toward the light.
#pragma once

#include "Vantorra.h"

namespace NVantorra {

constexpr int OBJ_LIGHT = 14;

class IShadow {
public:
    virtual const char* Name() const = 0;
    // The light the shadow falls away from; an object that is no light (or null) casts none.
    virtual void SetLight(IEngineObject* light) = 0;
    // The plane a x + b y + c z + d = 0 the shadow lies on (4 values); one whose normal is zero,
    // or that a value of which is no number, casts none.
    virtual void SetPlane(const float* plane) = 0;
    // The shadow ends; the object is freed.
    virtual void Release() = 0;

protected:
    ~IShadow() = default;
};

class IShadowSystem {
public:
    // A shadow under the root with its two vectors (4 values each, kept for callers); null for a
    // root the object factory does not hold. A shadow whose root is destroyed casts none.
    virtual IShadow* CreateShadow(const char* name, ITransformationNode* root, const float* first,
                                  const float* second) = 0;
    // A mesh's shadow setting 0, 1 or 2 (a mesh with 0 and 1 both set casts; 2 is kept for
    // callers); false for an object that is no mesh or a setting outside 0-2.
    virtual bool SetMeshSetting(IEngineObject* mesh, int setting, int value) = 0;
    virtual int LiveShadows() const = 0;

protected:
    ~IShadowSystem() = default;
};

// The darkening of a shadow: what is left of a pixel's colour where it falls, in 256ths.
constexpr std::uint32_t SHADOW_KEEP = 150;

}  // namespace NVantorra

extern "C" {
// "VantorraShadows": the running engine's shadows, or null when the engine is not started.
using VantorraShadowsFn = NVantorra::IShadowSystem* (*)();
}
