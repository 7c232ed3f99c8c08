// The one DirectInput 8 call the 2D library makes: the creation of the DirectInput object. The
// stand-in object has no devices; it is only counted and released.
#pragma once

#include "Win32Window.h"

#include <cstdint>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};

// {BF798030-483A-4DA2-AA99-5D64ED369700}
inline constexpr GUID IID_IDirectInput8A = {
    0xBF798030u, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);

class IDirectInput8A {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IDirectInput8A() = default;
};

// S_OK with a new object (one reference) for version 0x0800 and the ANSI interface; a failure
// code and a null object otherwise.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& iid, void** out, void* outer);

namespace NWin32 {
// DirectInput objects alive now (for tests).
int DirectInputObjects();
}  // namespace NWin32
