// The widgets' readers on arbitrary bytes: a data file with a drawable header and a widget
// record (and the children of the composite widgets, read through the factory), read by the
// class the first byte names, and a video file opened and played by the
// media stand-in's texture video player.
#include "Drawables/CButton.h"
#include "Drawables/CButtonPullDown.h"
#include "Drawables/CComboBox.h"
#include "Drawables/CDiagram.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CSlider.h"
#include "Drawables/CSpinner.h"
#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CTTipSimple.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Drawables/CVideoMVX.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "support/FuzzArchive.h"
#include "support/WidgetChunks.h"

#include "OrvaneMedia.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using Creator = NVelLib::CDrawable* (*)(const std::string&, NVelLib::CObject*, NVelLib::CVelFile&);

// The position in this table is part of the input format: the first byte modulo the 15 entries
// picks the creator. Inserting or reordering entries changes the class that existing seeds name,
// including the bare numbers passed to SaveSeed.
const Creator kCreators[] = {
    &NVelLib::CButton::CreateDrawable,         &NVelLib::CStatic::CreateDrawable,
    &NVelLib::CStaticImg::CreateDrawable,      &NVelLib::CSlider::CreateDrawable,
    &NVelLib::CSpinner::CreateDrawable,        &NVelLib::CProgressBar::CreateDrawable,
    &NVelLib::CDiagram::CreateDrawable,        &NVelLib::CVideoMVX::CreateDrawable,
    &NVelLib::CTextBox::CreateDrawable,        &NVelLib::CTextBoxEx::CreateDrawable,
    &NVelLib::CTTipSimple::CreateDrawable,     &NVelLib::CEditBox::CreateDrawable,
    &NVelLib::CListBox::CreateDrawable,        &NVelLib::CComboBox::CreateDrawable,
    &NVelLib::CButtonPullDown::CreateDrawable,
};
// These must equal the positions in kCreators: the spinner is the fifth entry, hence 4, and the
// last three entries are 12, 13 and 14.
constexpr char kListBox = 12, kComboBox = 13, kPullDown = 14, kSpinner = 4;
// The letter has the value 118, which modulo 15 would pick entry 13, the combo box. The video test
// therefore has to come before the modulo.
constexpr char kVideo = 'v';

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("widget_fuzz", "fuzz.dat");
}

// The composite widgets read their children through the factory.
NVelLib::CDrawableFactory& Factory()
{
    // Static, because the library keeps a global pointer to it that is used across inputs.
    static NVelLib::CDrawableFactory factory;
    return factory;
}

// A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A saved widget as a seed: the class byte, then the file.
template <class T>
void SaveSeed(const std::filesystem::path& seeds, const char* label, char which, T& widget)
{
    // All saved seeds go through this one scratch file, each overwriting the last, so its bytes
    // are read back before the next widget is saved.
    const std::string path = (Input().Folder() / "seed.dat").string();
    NVelLib::CVelFile out;
    if (!out.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite))
        return;
    widget.SetSize(40, 20);
    widget.SaveProperties(out);
    // Must come before ReadFile, which opens the path anew and would otherwise miss bytes that are
    // not yet written out.
    out.Close();
    // Building the prefix from a count and a character keeps a class byte of 0; as a C string it
    // would be empty and the file would lose its first byte.
    NTestSupport::WriteFuzzSeed(seeds, label, std::string(1, which) + ReadFile(path));
}

// A widget body written at a file version as a seed.
void BodySeed(const std::filesystem::path& seeds, const char* label, char which, std::uint32_t version,
              const NTestSupport::ChunkBody& body)
{
    // Here the caller picks the file version, which SaveSeed can't do, so the readers' branches
    // for older files get seeds as well.
    NTestSupport::WriteFuzzSeed(seeds, label, std::string(1, which) + NTestSupport::ChunkFileBytes(version, body));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("widget_fuzz");
    Input();
    NVelLib::CButton button("B", nullptr, -1);
    button.ButtonType(1);
    SaveSeed(seeds, "button_v14", 0, button);
    NVelLib::CStaticImg image("I", nullptr, -1);
    SaveSeed(seeds, "static_image_v14", 2, image);
    NVelLib::CProgressBar bar("P", nullptr, -1);
    SaveSeed(seeds, "progress_v14", 5, bar);
    NVelLib::CDiagram diagram("D", nullptr, -1);
    SaveSeed(seeds, "diagram_v14", 6, diagram);
    NVelLib::CTextBox text("T", nullptr, -1);
    SaveSeed(seeds, "text_box_v14", 8, text);
    NVelLib::CTextBoxEx markup("X", nullptr, -1);
    SaveSeed(seeds, "text_box_ex_v14", 9, markup);
    NVelLib::CTTipSimple tip("Tip", nullptr, -1);
    SaveSeed(seeds, "tool_tip_v14", 10, tip);
    NVelLib::CEditBox edit("E", nullptr, -1);
    SaveSeed(seeds, "edit_box_v14", 11, edit);
    // Set before the composite widgets are dealt with, since their children are made through this
    // pointer.
    NVelLib::g_pDrawableFab = &Factory();
    // Each version gets its own label, such as list_box_v7 and list_box_v14, so that one seed does
    // not overwrite the other.
    for (std::uint32_t version : {7u, 14u}) {
        const std::string v = std::to_string(version);
        BodySeed(seeds, ("list_box_v" + v).c_str(), kListBox, version,
                 [](NVelLib::CVelFile& f) { NTestSupport::WriteListBoxBody(f, "L", NTestSupport::SeedList()); });
        BodySeed(seeds, ("spinner_v" + v).c_str(), kSpinner, version,
                 [](NVelLib::CVelFile& f) { NTestSupport::WriteSpinnerBody(f, "S", 0, 10, 2); });
    }
    BodySeed(seeds, "combo_box_v14", kComboBox, 14,
             [](NVelLib::CVelFile& f) { NTestSupport::WriteComboBody(f, "C", "-none-", NTestSupport::SeedList()); });
    for (std::uint32_t version : {8u, 12u})
        BodySeed(seeds, ("pull_down_v" + std::to_string(version)).c_str(), kPullDown, version,
                 [](NVelLib::CVelFile& f) { NTestSupport::WritePullDownBody(f, "P", 1, NTestSupport::SeedList()); });
    const std::string video = (Input().Folder() / "seed.wmv").string();
    const std::uint32_t colours[] = {0xff00ff00u, 0xffffffffu};
    // The seed is written only if the media library could make the video; without it the other
    // seeds still serve.
    if (NOrvane::Media::WriteTestVideo(video, 16, 16, 3, 10, colours, 2))
        NTestSupport::WriteFuzzSeed(seeds, "video_wmv", std::string(1, kVideo) + ReadFile(video));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is the selector, so an empty input names no class. A single byte is allowed
    // and gives an empty file.
    if (size == 0)
        return 0;
    NVelLib::g_pDrawableFab = &Factory();
    // The selector is cut off, so the readers see a file that starts with its own header.
    Input().Put(data + 1, size - 1);
    if (data[0] == kVideo) {
        if (!NVelLib::g_pArchiveMgr)
            return 0;
        NOrvane::Media::ITextureVideoPlayer* player = NOrvane::Media::TextureVideoPlayer(
            reinterpret_cast<arc_container>(NVelLib::g_pArchiveMgr->ArchiveHandle()));
        if (player->Open("fuzz.dat")) {
            player->Play();
            NOrvane::Media::FrameDesc frame;
            // At most four frames are taken, so a long or endless video can't hold up the run. A
            // frame reported as new must carry bytes; one that has none is trapped as a finding.
            for (int i = 0; i < 4 && !player->EndReached(); ++i)
                if (player->NewFrame(frame) && frame.bytes == 0)
                    __builtin_trap();
            // Seeking to the start is tried from wherever playing stopped, which may be the end of
            // the video.
            player->Seek(0);
        }
        // The player was created before Open, so it is destroyed on both paths, opened or refused.
        player->Destroy();
        return 0;
    }
    // Any byte gives a valid index: 200 modulo 15 is 5, the progress bar. Mutated selectors are
    // therefore never wasted.
    const std::size_t which = data[0] % (sizeof kCreators / sizeof kCreators[0]);
    NVelLib::CVelFile f;
    if (!f.Open("fuzz.dat", NVelLib::CVersionedFile::FileModeRead))
        return 0;
    try {
        // The pointer deletes the widget at once, so its destructor is tested on whatever was
        // read. The file is declared earlier and so outlives the widget.
        std::unique_ptr<NVelLib::CDrawable> d(kCreators[which]("Fuzz", nullptr, f));
    } catch (const NOrvane::CException&) {
        // The file's own read errors reach the caller, as the factory's caller sees them.
    }
    return 0;
}
