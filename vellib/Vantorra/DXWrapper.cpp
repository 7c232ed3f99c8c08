/*
 * Turns failing DirectX results into exceptions and keeps one shared DirectInput object, created
 * on the first request and held until it is released.
 */
#include "Vantorra/DXWrapper.h"

namespace NVelLib {

CDXDirectInput g_DXDirectInput;

CDXException::CDXException(HRESULT result, const char* file, int line)
    : NOrvane::CException(static_cast<int>(result), "DirectX call failed"), m_result(result)
{
    AddInfo("result", "0x%08X", static_cast<unsigned>(result));
    AddInfo("file", "%s", file ? file : "");
    AddInfo("line", "%d", line);
}

void DXCheck(HRESULT result, const char* file, int line)
{
    if (result >= 0)
        return;
    MessageBoxA(nullptr, "Shit", "DXError", MB_OK);
    throw CDXException(result, file, line);
}

CDXDirectInput::CDXDirectInput(HINSTANCE instance, DWORD version)
{
    void* out = nullptr;
    const HRESULT result = DirectInput8Create(instance, version, IID_IDirectInput8A, &out, nullptr);
    DXCheck(result, "Vantorra\\DXWrapper\\dxapdirectinput", __LINE__);
    // The temporary owns the new reference; the assignment adds one and the temporary's end drops
    // one, leaving one.
    static_cast<CDXPtr<IDirectInput8A>&>(*this) = CDXPtr<IDirectInput8A>(static_cast<IDirectInput8A*>(out));
}

bool RequestSharedDirectInput()
{
    if (!g_DXDirectInput) {
        // A failed creation throws here, so the shared holder stays empty and a later request
        // tries again.
        CDXDirectInput created(static_cast<HINSTANCE>(GetModuleHandleA(nullptr)), DIRECTINPUT_VERSION);
        g_DXDirectInput = created;
    }
    return static_cast<bool>(g_DXDirectInput);
}

void ReleaseSharedDirectInput()
{
    g_DXDirectInput.Release();
}

}  // namespace NVelLib
