// The 3D scenes of a client. Its start and stop are all the client needs of it here; scenes
// come with the world manager's own work.
#pragma once

#include "Src/CObject.h"

namespace NVelLib {

class CWorldManager : public CObject {
public:
    CWorldManager();
    ~CWorldManager() override;

    bool Init();
    void DeInit();
};

}  // namespace NVelLib
