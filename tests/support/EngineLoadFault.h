// The engine's resource manager with one kind of load failing: for the fault's scope the 2D
// library's engine manager is this one, which hands every load to the engine's own except those
// of the kind, which throw the engine's exception with the text given. It counts the exceptions
// thrown and those their catcher released.
#pragma once

#include "Src/VelLibEngine.h"

#include "Vantorra.h"

#include <string>
#include <utility>

namespace NTestSupport {

class CEngineLoadFault : public NVantorra::IResourceManager {
public:
    CEngineLoadFault(int kind, std::string text)
        : m_kind(kind), m_text(std::move(text)), m_engine(NVelLib::g_pEngineResMgr)
    {
        NVelLib::g_pEngineResMgr = this;
    }
    ~CEngineLoadFault() { NVelLib::g_pEngineResMgr = m_engine; }
    CEngineLoadFault(const CEngineLoadFault&) = delete;
    CEngineLoadFault& operator=(const CEngineLoadFault&) = delete;

    void SetContainer(arc_container container) override { m_engine->SetContainer(container); }
    arc_container Container() const override { return m_engine->Container(); }
    NVantorra::IResource* Load(const char* name, int kind, const void* param, int reserved) override
    {
        if (kind != m_kind)
            return m_engine->Load(name, kind, param, reserved);
        ++thrown;
        throw static_cast<NVantorra::IBaseException*>(new CFault(*this));
    }

    int thrown = 0;
    int released = 0;

private:
    class CFault : public NVantorra::IBaseException {
    public:
        explicit CFault(CEngineLoadFault& owner) : m_owner(owner) {}
        void AddSourceLocation(const char*, int) override {}
        void Release() override
        {
            ++m_owner.released;
            delete this;
        }
        int Code() const override { return 1; }
        const char* Text() const override { return m_owner.m_text.c_str(); }

    private:
        CEngineLoadFault& m_owner;
    };

    int m_kind;
    std::string m_text;
    NVantorra::IResourceManager* m_engine;
};

}  // namespace NTestSupport
