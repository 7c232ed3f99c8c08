// The player's settings: volumes, sound switch, key bindings, detail levels, gameplay switches,
// finished scenarios and the last new-game choices, kept in "options.dat" in the save folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CGameOptions {
public:
    static constexpr std::uint32_t Version = 2190;
    static constexpr std::size_t BlockSize = 132;
    static constexpr int KeyCount = 27;
    // Longest text a file may hold (in bytes or UTF-16 units); longer lengths are refused.
    static constexpr std::uint32_t MaxTextLength = 4096;
    static constexpr const char* FileName = "options.dat";

    // The 132-byte block, field by field (little-endian in the file).
    struct SBlock {
        std::uint8_t musicVolume = 0;
        std::uint8_t sfxVolume = 0;
        std::uint8_t videoVolume = 0;
        std::uint8_t atmoVolume = 0;
        std::uint8_t voiceVolume = 0;
        std::uint8_t soundOff = 0;
        std::array<std::uint32_t, KeyCount> keys{};
        std::uint8_t waterDetail = 2;
        std::uint8_t shipDetail = 2;
        std::uint8_t townDetail = 2;
        std::uint8_t optionalToolTips = 1;
        std::uint8_t videos = 1;
        std::uint8_t shipInformation = 1;
        std::uint8_t pauseGame = 0;
        std::uint8_t edgeScrolling = 1;
        std::uint32_t finishedScenarios = 0;
        std::uint8_t messageBell = 1;

        bool operator==(const SBlock&) const = default;
    };

    SBlock block;
    std::string logoChoice;
    std::u16string firstName;
    std::u16string lastName;
    std::uint8_t lastLevel = 1;
    std::uint8_t property = 1;
    std::uint8_t startSettingB = 0;
    std::uint8_t startSettingA = 1;

    // Back to the values at construction.
    void Reset() { *this = CGameOptions(); }

    // Copies the running settings into the record: volumes and sound switch, the hot-key table's
    // bindings (0 for an id it does not hold; without a table the record's stay) and the water
    // detail lowered to what the device allows.
    void Capture();
    // The same with the device's detail capability given (-1: no device, nothing lowered).
    void Capture(int detailCap);
    // Hands the record to the running settings (volumes, sound switch, key bindings).
    void Apply() const;

    // The water detail a device allows from its texture-operation capabilities: 0 without
    // dot-product-3 blending, 1 with it, 2 with bump-environment mapping as well.
    static int DetailCapFromTextureOps(std::uint32_t textureOpCaps);
    static constexpr std::uint32_t TexOpDotProduct3 = 0x00800000;
    static constexpr std::uint32_t TexOpBumpEnvMap = 0x00200000;

    // Writes the file in full (a new file that replaces the old one only when every byte was
    // written); false when it could not be written.
    bool Save() const;
    bool Save(const std::string& path) const;
    // Reads the file; a missing file, a wrong magic or version, or a short block leave the record
    // as it was and answer false.
    bool Load();
    bool Load(const std::string& path);
    // The same from bytes (the fuzz target).
    bool LoadFromBytes(const std::uint8_t* data, std::size_t size);
    // Why the last load answered false: "" when there was no file, else what is wrong with it.
    std::string loadFault;

    std::string Bytes() const;
    static std::string DefaultPath();
};

// One settings record for the program: the menus write it and every part of the game reads it.
extern CGameOptions g_GameOptions;

// The water detail the device allows; -1 without a Direct3D device (the engine here draws in a
// software framebuffer and has none).
int GetDeviceDetailCap();
