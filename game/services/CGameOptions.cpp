/*
 * Moves the player's settings between the running managers, an in-memory record and a byte image
 * on disk. Capture pulls from the music, sfx and key-binding services and Apply pushes back to
 * them. Bytes and LoadFromBytes are mirror images and must change together: magic, version, a
 * fixed block, then length-prefixed texts and single-byte items. Saving goes through a temporary
 * file, and loading checks the header and block before it touches the record.
 */
#include "services/CGameOptions.h"

#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "services/CUserFiles.h"
#include "services/IKeyBindings.h"

#include "Src/VelLibEngine.h"

#include "OrvaneException.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

CGameOptions g_GameOptions;

namespace {

// Writes the lowest byte first whatever the machine's byte order, as U32 and U32At expect: 2190
// (0x88E) becomes 8E 08 00 00.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

class CReader {
public:
    CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Take(std::size_t n, const std::uint8_t*& p)
    {
        // Compares with what remains instead of adding n to the position, so a huge length cannot
        // wrap around. The position never exceeds the size, which keeps the subtraction valid. A
        // refused read leaves the position where it was.
        if (m_size - m_pos < n)
            return false;
        p = m_data + m_pos;
        m_pos += n;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        const std::uint8_t* p = nullptr;
        if (!Take(4, p))
            return false;
        v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

std::uint32_t U32At(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Levels run from 0 to 100; a larger byte from a file, such as 200, becomes 100.
std::uint8_t Volume(std::uint8_t v)
{
    return v > 100 ? 100 : v;
}

}  // namespace

int GetDeviceDetailCap()
{
    if (!NVelLib::g_pEngineDevice)
        return -1;
    return CGameOptions::DetailCapFromTextureOps(NVelLib::g_pEngineDevice->TextureOpCaps());
}

int CGameOptions::DetailCapFromTextureOps(std::uint32_t textureOpCaps)
{
    // Dot-product-3 is tested first, so a device with bump-environment mapping alone still gets 0.
    if ((textureOpCaps & TexOpDotProduct3) == 0)
        return 0;
    return (textureOpCaps & TexOpBumpEnvMap) != 0 ? 2 : 1;
}

void CGameOptions::Capture()
{
    Capture(GetDeviceDetailCap());
}

void CGameOptions::Capture(int detailCap)
{
    const CMusicManager* music = GetMusicManager();
    block.musicVolume = static_cast<std::uint8_t>(music->GetMusicVolume());
    block.videoVolume = static_cast<std::uint8_t>(music->GetVideoVolume());
    block.atmoVolume = static_cast<std::uint8_t>(music->GetAtmoVolume());
    block.voiceVolume = static_cast<std::uint8_t>(music->GetVoiceVolume());
    block.sfxVolume = static_cast<std::uint8_t>(GetSfxManager().GetMasterVolume());
    // One flag stands for two switches: if either music or effects are silent, the record says
    // sound off, and Apply then silences both.
    block.soundOff = (music->IsMuted() || !GetSfxManager().IsEnabled()) ? 1 : 0;
    // Without a table (a crash path's late exit) the bindings read last are kept, not lost.
    if (IKeyBindings& keys = KeyBindings(); keys.HasTable())
        for (int id = 0; id < KeyCount; ++id)
            block.keys[id] = static_cast<std::uint32_t>(keys.KeyValue(id));
    // The cap only ever lowers the value: a cap of 1 turns 2 into 1 but leaves 0. With -1 the
    // setting is kept.
    if (detailCap >= 0 && block.waterDetail > detailCap)
        block.waterDetail = static_cast<std::uint8_t>(detailCap);
}

void CGameOptions::Apply() const
{
    CMusicManager* music = GetMusicManager();
    music->SetMusicVolume(block.musicVolume);
    music->SetVideoVolume(block.videoVolume);
    music->SetAtmoVolume(block.atmoVolume);
    music->SetVoiceVolume(block.voiceVolume);
    music->SetMuted(block.soundOff != 0);
    CSfxManager& sfx = GetSfxManager();
    if (block.soundOff != 0) {
        sfx.SetMasterVolume(0);  // the level, while still enabled
        sfx.SetEnabled(false);
    } else {
        sfx.SetEnabled(true);
        sfx.SetMasterVolume(sfx.GetMasterVolume());
    }
    // Runs for both branches, so the effects manager is given the stored level even when sound is
    // off; Capture later asks that manager for the level.
    sfx.SetMasterVolume(block.sfxVolume);
    // A record without a single binding (written before the bindings were kept) leaves the
    // table's default keys as they are.
    const bool anyBinding = std::any_of(block.keys.begin(), block.keys.end(), [](std::uint32_t k) { return k != 0; });
    if (IKeyBindings& keys = KeyBindings(); keys.HasTable() && anyBinding)
        for (int id = 0; id < KeyCount; ++id)
            keys.SetKeyValue(id, static_cast<int>(block.keys[id]));
}

std::string CGameOptions::Bytes() const
{
    std::string out = "OPT2";
    PutU32(out, Version);
    // Starting from zeros gives the bytes no field uses (6, 7 and 129 to 131) a fixed value, so
    // equal settings give equal files.
    std::string b(BlockSize, '\0');
    b[0] = static_cast<char>(block.musicVolume);
    b[1] = static_cast<char>(block.sfxVolume);
    b[2] = static_cast<char>(block.videoVolume);
    b[3] = static_cast<char>(block.atmoVolume);
    b[4] = static_cast<char>(block.voiceVolume);
    b[5] = static_cast<char>(block.soundOff);
    // The 27 keys of four bytes fill offsets 8 to 115, which is why the next group starts at 116.
    // Changing KeyCount would shift it.
    for (int k = 0; k < KeyCount; ++k)
        for (int i = 0; i < 4; ++i)
            b[8 + 4 * k + i] = static_cast<char>((block.keys[k] >> (8 * i)) & 0xFF);
    const std::uint8_t bytes[] = {block.waterDetail, block.shipDetail,      block.townDetail, block.optionalToolTips,
                                  block.videos,      block.shipInformation, block.pauseGame,  block.edgeScrolling};
    for (int i = 0; i < 8; ++i)
        b[116 + i] = static_cast<char>(bytes[i]);
    for (int i = 0; i < 4; ++i)
        b[124 + i] = static_cast<char>((block.finishedScenarios >> (8 * i)) & 0xFF);
    b[128] = static_cast<char>(block.messageBell);
    out += b;
    PutU32(out, static_cast<std::uint32_t>(logoChoice.size()));
    out += logoChoice;
    for (const std::u16string* name : {&firstName, &lastName}) {
        // The length counts UTF-16 units, not bytes: a name of 5 units is stored as the number 5
        // followed by 10 bytes, low byte first.
        PutU32(out, static_cast<std::uint32_t>(name->size()));
        for (char16_t c : *name) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
    }
    // Each item carries a length of 1 before its byte. The order must match the list at the end of
    // LoadFromBytes, since nothing in the file names the items.
    for (std::uint8_t v : {property, lastLevel, startSettingB, startSettingA}) {
        PutU32(out, 1);
        out.push_back(static_cast<char>(v));
    }
    return out;
}

std::string CGameOptions::DefaultPath()
{
    return GetUserFiles().FilePath(CUserFiles::SAVE) + FileName;
}

bool CGameOptions::Save() const
{
    try {
        return Save(DefaultPath());
    } catch (const NOrvane::CException&) {
        return false;
    }
}

bool CGameOptions::Save(const std::string& path) const
{
    // The temporary file lies beside the target, so the rename stays within one folder and the old
    // settings survive until it succeeds.
    const std::string temp = path + ".new";
    {
        // The inner scope closes the stream before the rename; Windows would normally refuse to
        // rename a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const std::string bytes = Bytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // Checked after the flush, because a full disk may only show up once buffered bytes are
        // written out.
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool CGameOptions::Load()
{
    try {
        return Load(DefaultPath());
    } catch (const NOrvane::CException& e) {
        loadFault = e.GetText();
        return false;
    }
}

bool CGameOptions::Load(const std::string& path)
{
    loadFault.clear();
    std::error_code ec;
    // A missing file is the normal first start: false with loadFault still empty, which tells it
    // apart from a damaged file.
    if (!std::filesystem::exists(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        loadFault = "the file cannot be opened";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool CGameOptions::LoadFromBytes(const std::uint8_t* data, std::size_t size)
{
    CReader r(data, size);
    const std::uint8_t* p = nullptr;
    std::uint32_t version = 0;
    if (!r.Take(4, p) || p[0] != 'O' || p[1] != 'P' || p[2] != 'T' || p[3] != '2') {
        loadFault = "it does not begin with \"OPT2\"";
        return false;
    }
    // If the bytes end before the version, it is still 0 and the message reports 0.
    if (!r.U32(version) || version != Version) {
        loadFault = "its version " + std::to_string(version) + " is not " + std::to_string(Version);
        return false;
    }
    if (!r.Take(BlockSize, p)) {
        loadFault = "it breaks off before the end of its settings";
        return false;
    }
    loadFault.clear();
    // The fields are gathered in a local block and assigned as a whole below. From that assignment
    // on the settings are in force, so a false answer for a short tail does not mean that nothing
    // was loaded.
    SBlock b;
    b.musicVolume = Volume(p[0]);
    b.sfxVolume = Volume(p[1]);
    b.videoVolume = Volume(p[2]);
    b.atmoVolume = Volume(p[3]);
    b.voiceVolume = Volume(p[4]);
    b.soundOff = p[5];
    for (int k = 0; k < KeyCount; ++k) {
        const std::uint32_t key = U32At(p + 8 + 4 * k);
        // Bindings above 255 are dropped to 0, the value for no binding; 255 itself is kept.
        b.keys[k] = key > 255 ? 0 : key;
    }
    b.waterDetail = p[116];
    b.shipDetail = p[117];
    b.townDetail = p[118];
    b.optionalToolTips = p[119];
    b.videos = p[120];
    b.shipInformation = p[121];
    b.pauseGame = p[122];
    b.edgeScrolling = p[123];
    b.finishedScenarios = U32At(p + 124);
    b.messageBell = p[128];
    block = b;

    std::uint32_t n = 0;
    // An empty or over-long text leaves the current value standing. The length is checked before
    // Take, so no oversized text is allocated.
    if (r.U32(n) && n > 0 && n <= MaxTextLength && r.Take(n, p))
        logoChoice.assign(reinterpret_cast<const char*>(p), n);
    for (std::u16string* name : {&firstName, &lastName}) {
        // With n at most 4096, doubling it for the byte count cannot overflow.
        if (r.U32(n) && n > 0 && n <= MaxTextLength && r.Take(2u * n, p)) {
            std::u16string text(n, u'\0');
            for (std::uint32_t i = 0; i < n; ++i)
                text[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
            *name = text;
        }
    }
    // Rewritten by each item, so the answer follows the final one, startSettingA. An item of
    // length 0 counts as read and leaves its field unchanged.
    bool last = false;
    for (std::uint8_t* v : {&property, &lastLevel, &startSettingB, &startSettingA}) {
        last = r.U32(n);
        // Each item is one byte wide; a longer item gives its first byte and skips the rest.
        if (last && n > 0) {
            last = n <= MaxTextLength && r.Take(n, p);
            if (last)
                *v = p[0];
        }
    }
    if (!last)
        loadFault = "it breaks off after its settings";
    return last;
}
