#include "screens/menu/CMenuControl.h"

#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

CMenuControl::CMenuControl() : NVelLib::CObject("", nullptr) {}

CMenuControl::~CMenuControl()
{
    if (m_root) {
        NVelLib::CDrawable* root = m_root;
        m_root = nullptr;
        root->Destroy();
    }
}

NVelLib::CDrawable* CMenuControl::SetupFromFile(NVelLib::CObject* parent, const std::string& file)
{
    NVelLib::CDrawable* d =
        NVelLib::g_pDrawableFab ? NVelLib::g_pDrawableFab->CreateType(parent, file.c_str(), nullptr, nullptr) : nullptr;
    if (!d)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", file.c_str());
    d->Create();
    m_root = d;
    return d;
}

void CMenuControl::SetPos(int x, int y)
{
    if (m_root)
        m_root->SetPos(x, y);
}

void CMenuControl::Create(NVelLib::CObject*) {}

void CMenuControl::Destroy()
{
    if (!m_root)
        return;
    NVelLib::CDrawable* root = m_root;
    m_root = nullptr;
    root->Destroy();
    destroyed.emit();
}

void CMenuControl::Show(bool visible)
{
    if (m_root)
        m_root->Show(visible);
}

bool CMenuControl::IsShown() const
{
    return m_root && m_root->IsVisible();
}

void CMenuControl::RequestClose()
{
    if (m_root)
        closeRequest.emit();
}

NVelLib::CDrawable* CMenuControl::FindControl(const std::string& name, const char* className)
{
    const NVelLib::CContextObject context;
    NVelLib::CVantorraClient* client = context.Context().Get();
    NVelLib::CWindowManager* wm = client ? client->WindowManager() : nullptr;
    NVelLib::CDrawable* d = wm ? wm->FindDrawable(name, 0) : nullptr;
    if (className && (!d || d->ClassName() != className))
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name.c_str());
    return d;
}
