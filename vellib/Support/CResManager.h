// The resource manager: one map from the name hash to the shared resource, counted references,
// a resource loaded on its first request and deleted at its last release.
#pragma once

#include "Support/CManagedRes.h"

#include "OrvaneException.h"

#include <cstdint>
#include <map>

namespace NVelLib {

// "Resourcecreation failed", detail "resource-filename".
class CRMExceptionResNotAdded : public NOrvane::CException {
public:
    explicit CRMExceptionResNotAdded(const char* name);
};

// "Hashvalue Collision", detail "resource-filename": another name holds the same hash.
class CRMExceptionHashCollision : public NOrvane::CException {
public:
    explicit CRMExceptionHashCollision(const char* name);
};

// "Requested Resource has different type", details "typeof-resource-already-loaded" and
// "typeof-resource-new".
class CRMExceptionDifferentType : public NOrvane::CException {
public:
    CRMExceptionDifferentType(int stored, int requested);
};

// "Requested Resource has unknown type", detail "typeof-resource".
class CRMExceptionUnknownType : public NOrvane::CException {
public:
    explicit CRMExceptionUnknownType(int type);
};

class CResManager {
public:
    CResManager();
    // Unloads and deletes every resource still held, with a warning naming their number.
    ~CResManager();
    CResManager(const CResManager&) = delete;
    CResManager& operator=(const CResManager&) = delete;

    // The resource of that name, created and loaded on its first request; one more reference
    // for the caller. Null when no object of the type can be made. A name whose hash another
    // name holds throws CRMExceptionHashCollision, a known name of another type
    // CRMExceptionDifferentType (the count unchanged), a failed load CRMExceptionResNotAdded;
    // a failed or throwing load leaves the manager as it was.
    CManagedRes* CreateRes(const EResourceType& type, const char* name, const void* data);

    // Null gives 0; else the new count.
    int IncRefCnt(CManagedRes* r);
    // Null gives 0; else the new count. At 0 the resource leaves the map, is unloaded and
    // deleted.
    int DecRefCnt(CManagedRes* r);

    // Number of live resources.
    std::size_t Count() const { return m_mapResources.size(); }

    // An empty object of the type's class; null when that class is not part of this build.
    // A type outside 0-5 throws CRMExceptionUnknownType.
    static CManagedRes* NewResource(EResourceType type);
    static void DeleteResource(EResourceType type, CManagedRes* r);

private:
    std::map<std::uint32_t, CManagedRes*> m_mapResources;
    // Set while the manager's end deletes what is left.
    bool m_bClosing = false;
};

// The process-wide resource manager, alive between the library's start and its stop.
extern CResManager* g_pResMgr;

}  // namespace NVelLib
