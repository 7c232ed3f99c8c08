// Gives the program the engine extension's feature objects and display settings.
#pragma once

#include "services/CTM2Extension.h"

#include <cstdint>
#include <memory>

class CTM2ExtLoader {
public:
    CTM2ExtLoader();

    // Feature object n; null for n of 14 or more and for features not built.
    CExtFeature* CallFeature(int n);
    std::int32_t GetIntSetting(const char* key) const;
    bool GetBoolSetting(const char* key) const;
    void OnDeviceLost();
    void OnDeviceRestored();

    CTM2Extension* Extension() { return m_extension.get(); }

private:
    std::unique_ptr<CTM2Extension> m_extension;
};

CTM2ExtLoader& GetExtLoader();
// The loader while it exists (null before the first GetExtLoader and after the module's exit).
CTM2ExtLoader* ExistingExtLoader();
