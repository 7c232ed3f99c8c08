// A counted reference to a shared ini-file resource of the 2D library's resource manager.
#pragma once

namespace NVelLib {
class CManagedRes;
}

class CResRef {
public:
    // Creates or shares the ini-file resource of that name (the resource manager's exceptions
    // pass on); holds nothing while the resource manager is not running.
    CResRef(const char* name, const void* data);
    ~CResRef() { Release(); }
    CResRef(const CResRef&) = delete;
    CResRef& operator=(const CResRef&) = delete;

    // Gives the reference back (once).
    void Release();
    NVelLib::CManagedRes* Get() const { return m_res; }

private:
    NVelLib::CManagedRes* m_res = nullptr;
};
