// A window test's scene file: any bytes are taken or refused by the scene file's reader without
// fault. What it takes it keeps byte for byte, and it waits for the sea map only when the text
// holds the sea map's line. Running the text is the mission runtime's, fuzzed with the script
// text.
#include "testscenes/SceneFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16384)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SSceneFile file = TestSceneFileOf("fuzz.lua", bytes);
    if (!file.error.empty() || file.text != bytes)
        std::abort();
    if (file.onSeaMap && bytes.find("-- scene: sea map") == std::string::npos)
        std::abort();
    return 0;
}
