// The engine stand-in as the fuzz targets of its readers start it: the framebuffer backend over
// a folder of its own, which the targets fill with each input's files.
#pragma once

#include "OrvaneArchive.h"
#include "Vantorra.h"
#include "Win32System.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace NFuzzEngine {

// Starts the engine on its framebuffer backend and points its resource manager at a container that
// looks in a per-process temporary folder, so a file put there with Write is what the engine's
// loaders find. The constructor does the whole set-up, and the destructor releases the container
// before it deletes the folder and everything in it.
struct Engine {
    HMODULE module = nullptr;
    NVantorra::IResourceManager* res = nullptr;
    NVantorra::IObjectFactory* objects = nullptr;
    NVantorra::IRenderer2D* r2d = nullptr;
    NVantorra::IRenderer3D* r3d = nullptr;
    NVantorra::IDevice* device = nullptr;
    std::filesystem::path folder;
    arc_container container = 0;

    explicit Engine(const std::string& prefix)
    {
        module = LoadLibraryA("Vantorra.dll");
        const auto enter = reinterpret_cast<EnterVantorraFn>(GetProcAddress(module, "EnterVantorra"));
        // Without the entry point the object stays empty: null interfaces, container 0 and an
        // empty folder path, the two states the destructor checks for.
        if (!enter)
            return;
        NVantorra::IErrorFactory* e = nullptr;
        NVantorra::IEngineSpare* s = nullptr;
        enter(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0, &e, &device, &r2d,
              &r3d, &res, &objects, &s, 1);
        // The process id keeps parallel jobs with one prefix out of each other's files.
        folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        container = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_DISC_FIRST);
        arc_SetDiscFolder(container, folder.c_str());
        res->SetContainer(container);
    }
    ~Engine()
    {
        if (container)
            arc_ReleaseContainer(container);
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
};

inline void Write(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace NFuzzEngine
