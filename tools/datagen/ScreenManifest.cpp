/*
 * Turns the text manifest of a screen into the bytes of the library's own screen file.
 * ParseScreenManifest reads the lines into a tree of records, ScreenFileBytes builds library
 * drawables from it, and SavedScreenBytes has the factory save them to a temporary file and reads
 * that back. The list functions walk the same tree for the pictures, texts, fonts, animations and
 * sounds it names. ResavedScreenBytes loads a finished screen file instead and saves it the same
 * way. Building, loading and saving go through the global g_pDrawableFab, which CFactoryInUse
 * fills for the length of a call.
 */
#include "datagen/ScreenManifest.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CStringManager.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"
#include "Support/CResManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace NVelData {

namespace {

[[noreturn]] void Fail(const std::string& source, int line, const std::string& why)
{
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + why);
}

// The only gate for nesting: Build hands any parent to the factory without asking again.
bool IsContainer(const std::string& type)
{
    return type == "CScreen";
}

// The library's factory, or one of our own while none is running.
class CFactoryInUse {
public:
    // Uses may nest: SavedScreenBytes makes one while ScreenFileBytes holds another. The inner one
    // finds the global set, owns nothing and leaves it alone.
    CFactoryInUse()
    {
        if (!NVelLib::g_pDrawableFab) {
            m_own = std::make_unique<NVelLib::CDrawableFactory>();
            NVelLib::g_pDrawableFab = m_own.get();
        }
    }
    // The body runs before m_own is destroyed, so the global never points at a dead factory.
    ~CFactoryInUse()
    {
        if (m_own)
            NVelLib::g_pDrawableFab = nullptr;
    }
    CFactoryInUse(const CFactoryInUse&) = delete;
    CFactoryInUse& operator=(const CFactoryInUse&) = delete;

private:
    std::unique_ptr<NVelLib::CDrawableFactory> m_own;
};

// Sets the record's font and text of a text class; false for a class that holds none.
bool RecordTexts(NVelLib::CDrawable* made, const SScreenDrawable& d)
{
    // A missing font becomes RESNAME_NONE, except for a CTextBoxEx, which gets the empty name as
    // it stands.
    const std::string font = d.font.empty() ? NVelLib::RESNAME_NONE : d.font;
    const NVelLib::SRecordText text = NVelLib::SRecordText::OfKey(d.text);
    if (auto* box = dynamic_cast<NVelLib::CTextBox*>(made))
        box->RecordTexts(font, text);
    else if (auto* block = dynamic_cast<NVelLib::CTextBoxEx*>(made))
        block->RecordTexts(d.font, text);
    else if (auto* edit = dynamic_cast<NVelLib::CEditBox*>(made))
        edit->RecordTexts(font, text.id);
    else if (auto* button = dynamic_cast<NVelLib::CButton*>(made))
        button->RecordTexts(font, text);
    else
        return false;
    return true;
}

// Sets the record's animations of a static, a button or a slider; false for a class that holds
// none of those the manifest names.
bool RecordAnimations(NVelLib::CDrawable* made, const SScreenDrawable& d)
{
    using NVelLib::CButton;
    if (auto* button = dynamic_cast<CButton*>(made)) {
        // A knob belongs to a slider; false here makes Build stop with the manifest line.
        if (!d.knob.empty())
            return false;
        const std::pair<int, const std::string*> states[] = {{CButton::ST_NORMAL, &d.anim},
                                                             {CButton::ST_PRESSED, &d.pressed},
                                                             {CButton::ST_HOVER, &d.hover},
                                                             {CButton::ST_DISABLED, &d.disabled}};
        // A state without a name of its own takes the normal one: "anim=a hover=b" gives b to
        // hover and a to the other three.
        for (const auto& [state, name] : states)
            button->AnimationRecord(state, name->empty() ? d.anim : *name);
        return true;
    }
    // Buttons have returned above, so a look for a single state has no place to go from here on.
    if (!d.pressed.empty() || !d.hover.empty() || !d.disabled.empty())
        return false;
    if (auto* slider = dynamic_cast<NVelLib::CSlider*>(made)) {
        if (!d.anim.empty() && slider->Background())
            slider->Background()->AnimationRecord(d.anim);
        // One name serves all four states of the knob, so it looks the same pressed or not.
        if (!d.knob.empty() && slider->DragButton())
            for (int state : {CButton::ST_DISABLED, CButton::ST_NORMAL, CButton::ST_PRESSED, CButton::ST_HOVER})
                slider->DragButton()->AnimationRecord(state, d.knob);
        return true;
    }
    auto* still = dynamic_cast<NVelLib::CStatic*>(made);
    if (!still || !d.knob.empty())
        return false;
    // The name is not empty here: Build calls only when some animation is named, and the checks
    // above have ruled out the other four fields.
    still->AnimationRecord(d.anim);
    return true;
}

// A slider runs along its longer side: the background covers it, the knob is a square at the
// start, and the buttons stay hidden.
void LaySliderOut(NVelLib::CSlider& slider, int width, int height)
{
    // Equal sides count as horizontal. 20 x 200 is vertical and 200 x 20 horizontal, and both get
    // a 20 x 20 knob.
    const bool vertical = height > width;
    const int side = vertical ? width : height;
    if (NVelLib::CStatic* back = slider.Background())
        back->SetSize(width, height);
    if (NVelLib::CButton* knob = slider.DragButton())
        knob->SetSize(side, side);
    slider.Vertical(vertical);
}

// Works from the top down: a drawable is created under its parent, takes its record's fields, then
// has its children built under it. Errors that concern one record's fields name its manifest line
// through source and d.line.
NVelLib::CDrawable* Build(const SScreenDrawable& d, NVelLib::CObject* parent, const std::string& source)
{
    NVelLib::CDrawable* made = NVelLib::g_pDrawableFab->CreateTypeRaw(d.type.c_str(), d.name.c_str(), parent);
    if (!made)
        throw std::runtime_error("screen drawable '" + d.name + "': the class '" + d.type + "' is not known");
    // Only a root is held, so a failure further down frees it on the way out. A child hangs on its
    // parent and must not be freed here as well.
    std::unique_ptr<NVelLib::CDrawable> held(parent ? nullptr : made);
    made->SetPos(d.x, d.y);
    made->SetSize(d.width, d.height);
    made->Show(d.visible);
    made->Enable(d.enabled);
    if (d.toggle) {
        auto* button = dynamic_cast<NVelLib::CButton*>(made);
        if (!button)
            Fail(source, d.line, "'" + d.name + "' of class " + d.type + " is no button to toggle");
        button->ButtonType(1);
    }
    if (auto* slider = dynamic_cast<NVelLib::CSlider*>(made)) {
        LaySliderOut(*slider, d.width, d.height);
        slider->ButtonIncStep(d.step);
        slider->ButtonDecStep(d.step);
    }
    // A list box starts empty with its sizes still to be computed, as every loaded one does.
    if (auto* list = dynamic_cast<NVelLib::CListBox*>(made))
        list->ResetLayout();
    if (!d.picture.empty())
        if (auto* image = dynamic_cast<NVelLib::CStaticImg*>(made))
            image->ImageRecord(d.picture, NVelLib::CRect(0, 0, d.height, d.width));
    // The record keeps the hash of the text id, not the tip's words.
    if (!d.tip.empty())
        made->TipRecord(NVelLib::HashTextId(d.tip.c_str()));
    if (!d.click.empty())
        made->SoundRecord(NVelLib::SE_LBUTTONDOWN, d.click);
    // A flag of its own is needed because every 32-bit value, 00000000 included, is a colour the
    // manifest can ask for.
    if (d.hasColour) {
        auto* box = dynamic_cast<NVelLib::CTextBox*>(made);
        if (!box)
            Fail(source, d.line, "'" + d.name + "' of class " + d.type + " is no text box to colour");
        box->Colour(0, d.colour);
    }
    if (d.hasBack) {
        if (auto* box = dynamic_cast<NVelLib::CTextBox*>(made))
            box->BackColour(d.back);
        else if (auto* boxEx = dynamic_cast<NVelLib::CTextBoxEx*>(made))
            boxEx->BackColour(d.back);
        else
            Fail(source, d.line, "'" + d.name + "' of class " + d.type + " is no text box to give a ground");
    }
    // A font alone is enough to get here; the text then goes in with an empty key.
    if ((!d.text.empty() || !d.font.empty()) && !RecordTexts(made, d))
        Fail(source, d.line, "'" + d.name + "' of class " + d.type + " shows no text");
    const bool animated =
        !d.anim.empty() || !d.pressed.empty() || !d.hover.empty() || !d.disabled.empty() || !d.knob.empty();
    if (animated && !RecordAnimations(made, d))
        Fail(source, d.line, "'" + d.name + "' of class " + d.type + " shows no such animation");
    for (const SScreenDrawable& child : d.children)
        Build(child, made, source);
    // Nothing below can throw, so the caller takes the root over. For a child held is empty and
    // this does nothing.
    held.release();
    return made;
}

// Returns the values of one string field over the whole tree, without empty ones or repeats, in
// the order the manifest first names them. The field is chosen by member pointer, so one walk
// serves all the lists.
std::vector<std::string> Collect(const SScreenDrawable& root, std::string SScreenDrawable::*field)
{
    std::vector<std::string> out;
    std::vector<const SScreenDrawable*> stack{&root};
    while (!stack.empty()) {
        const SScreenDrawable* d = stack.back();
        stack.pop_back();
        const std::string& value = d->*field;
        if (!value.empty() && std::find(out.begin(), out.end(), value) == out.end())
            out.push_back(value);
        // Pushed last to first, so the first child is popped next: under a root with children a
        // and b, a and all below it come before b.
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
            stack.push_back(&*it);
    }
    return out;
}

// The field an animation word "<key>=<file>" sets, or null for another word.
std::string* AnimationWord(SScreenDrawable& d, const std::string& word)
{
    const std::pair<const char*, std::string SScreenDrawable::*> keys[] = {{"anim=", &SScreenDrawable::anim},
                                                                           {"pressed=", &SScreenDrawable::pressed},
                                                                           {"hover=", &SScreenDrawable::hover},
                                                                           {"disabled=", &SScreenDrawable::disabled},
                                                                           {"knob=", &SScreenDrawable::knob}};
    for (const auto& [key, field] : keys)
        if (word.rfind(key, 0) == 0)
            return &(d.*field);
    return nullptr;
}

}  // namespace

// The tree comes from the indents alone: a line at depth n becomes a child of path[n - 1]. The
// first bad line throws, so a tree that is returned has been read to its end.
SScreenDrawable ParseScreenManifest(const std::string& text, const std::string& source)
{
    SScreenDrawable root;
    // The open drawables by depth: path[0] is the root.
    std::vector<SScreenDrawable*> path;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool haveRoot = false;
    while (std::getline(lines, line)) {
        // Counted before blank lines and remarks are skipped, so messages give the line as an
        // editor shows it.
        ++number;
        // Text with Windows line ends leaves a '\r' that would otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only spaces count as indent here, so a line of nothing but tabs is not blank and meets
        // the tab check below.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#')
            continue;
        if (line.find('\t') != std::string::npos)
            Fail(source, number, "tabs are not indents; use two spaces per level");
        if (indent % 2 != 0)
            Fail(source, number, "indent by two spaces per level");
        // The screen file keeps names as the library reads them, up to their first NUL byte.
        if (line.find('\0') != std::string::npos)
            Fail(source, number, "a NUL byte is no part of a name, a text or a number");
        const std::size_t depth = indent / 2;
        SScreenDrawable d;
        d.line = number;
        std::istringstream in(line);
        // Names end at a space, so they cannot hold one. A height of "12px" reads as 12 and leaves
        // "px" to be refused as an unknown word.
        if (!(in >> d.type >> d.name >> d.x >> d.y >> d.width >> d.height))
            Fail(source, number, "a drawable is: class name x y width height [hidden] [disabled]");
        if (d.width < 0 || d.height < 0)
            Fail(source, number, "width and height must not be negative");
        if (d.name.size() > 255 || d.type.size() > 63)
            Fail(source, number, "the class name is longer than 63 or the name longer than 255 characters");
        std::string word;
        // The words may come in any order; when one that sets a value is repeated, the last wins.
        while (in >> word) {
            if (word == "hidden")
                d.visible = false;
            else if (word == "disabled")
                d.enabled = false;
            else if (word == "toggle")
                d.toggle = true;
            else if (word.rfind("picture=", 0) == 0) {
                d.picture = word.substr(8);
                // The class is checked here because Build passes over a picture on any other class
                // without a message.
                if (d.type != "CStaticImg")
                    Fail(source, number, "only a CStaticImg shows a picture");
                if (d.picture.empty() || d.picture.size() > 255)
                    Fail(source, number, "a picture is named by 1 to 255 characters");
            } else if (word.rfind("text=", 0) == 0) {
                d.text = word.substr(5);
                if (d.text.empty() || d.text.size() > 255)
                    Fail(source, number, "a text is named by its text id of 1 to 255 characters");
            } else if (word.rfind("tip=", 0) == 0) {
                d.tip = word.substr(4);
                if (d.tip.empty() || d.tip.size() > 255)
                    Fail(source, number, "a tool tip is named by its text id of 1 to 255 characters");
            } else if (std::string* anim = AnimationWord(d, word)) {
                *anim = word.substr(word.find('=') + 1);
                if (anim->empty() || anim->size() > 255)
                    Fail(source, number, "an animation is named by 1 to 255 characters");
            } else if (word.rfind("colour=", 0) == 0 || word.rfind("back=", 0) == 0) {
                // Just two words reach this branch, and the first letter tells them apart.
                const bool back = word[0] == 'b';
                const std::string hex = word.substr(word.find('=') + 1);
                // Exactly eight digits always fit 32 bits, so neither stoul nor the cast below can
                // overflow.
                if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    Fail(source, number, "a colour is written as eight hex digits AARRGGBB");
                (back ? d.back : d.colour) = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
                (back ? d.hasBack : d.hasColour) = true;
            } else if (word.rfind("click=", 0) == 0) {
                d.click = word.substr(6);
                if (d.click.empty() || d.click.size() > 255)
                    Fail(source, number, "a sound is named by 1 to 255 characters");
            } else if (word.rfind("step=", 0) == 0) {
                const std::string digits = word.substr(5);
                // Build reads the step for sliders alone, so on another class the word would have
                // no effect.
                if (d.type != "CSlider")
                    Fail(source, number, "only a CSlider has a step");
                // The length and digit checks come before stoi, which therefore cannot throw.
                // "0007" passes as 7, while "0", "-5" and "10000" are refused.
                if (digits.empty() || digits.size() > 4 ||
                    digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) == 0)
                    Fail(source, number, "a step is written as 1 to 9999 pixels");
                d.step = std::stoi(digits);
            } else if (word.rfind("font=", 0) == 0) {
                d.font = word.substr(5);
                if (d.font.empty() || d.font.size() > 255)
                    Fail(source, number, "a font is named by 1 to 255 characters");
            } else
                Fail(source, number, "unknown word '" + word + "'");
        }
        if (!haveRoot) {
            if (depth != 0)
                Fail(source, number, "the first drawable is the root and is not indented");
            root = std::move(d);
            // Every later line hangs below this entry, and root stays where it is until the
            // return.
            path = {&root};
            haveRoot = true;
            continue;
        }
        if (depth == 0)
            Fail(source, number, "a screen has one root");
        // path.size() is one more than the depth of the drawable above: after a line at depth 1 it
        // is 2, so depth 2 is a child and depth 3 an error. Without this check the resize below
        // would add null parents.
        if (depth > path.size())
            Fail(source, number, "indented deeper than one level below the drawable above");
        // Closes the drawables at this depth and deeper. With root, a and b open, a line at depth
        // 1 leaves just root, its parent.
        path.resize(depth);
        SScreenDrawable* parent = path.back();
        if (!IsContainer(parent->type))
            Fail(source, number, "'" + parent->name + "' of class " + parent->type + " holds no children");
        // The push may move the siblings in memory, but no pointer to one is left: resize dropped
        // them, and path holds only ancestors, which live in other lists.
        parent->children.push_back(std::move(d));
        path.push_back(&parent->children.back());
    }
    // The number is that of the last line read, or 0 for an empty text.
    if (!haveRoot)
        Fail(source, number, "no drawable");
    return root;
}

std::vector<std::string> ScreenPictures(const SScreenDrawable& root)
{
    return Collect(root, &SScreenDrawable::picture);
}

// Tool tips are texts too, so both fields are joined: the shown texts first, then the tips not
// already among them.
std::vector<std::string> ScreenTexts(const SScreenDrawable& root)
{
    std::vector<std::string> out = Collect(root, &SScreenDrawable::text);
    for (std::string& tip : Collect(root, &SScreenDrawable::tip))
        if (std::find(out.begin(), out.end(), tip) == out.end())
            out.push_back(std::move(tip));
    return out;
}

std::vector<std::string> ScreenFonts(const SScreenDrawable& root)
{
    return Collect(root, &SScreenDrawable::font);
}

// Grouped by field, not by drawable: every "anim" name of the tree comes first, then the pressed,
// hover, disabled and knob names not listed yet.
std::vector<std::string> ScreenAnimations(const SScreenDrawable& root)
{
    std::vector<std::string> out;
    for (auto field : {&SScreenDrawable::anim, &SScreenDrawable::pressed, &SScreenDrawable::hover,
                       &SScreenDrawable::disabled, &SScreenDrawable::knob})
        for (std::string& name : Collect(root, field))
            if (std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(std::move(name));
    return out;
}

std::vector<std::string> ScreenSounds(const SScreenDrawable& root)
{
    return Collect(root, &SScreenDrawable::click);
}

// The factory saves into an opened file, so the bytes take the way through a temporary one. The
// tree is only borrowed; the caller still owns it.
std::string SavedScreenBytes(NVelLib::CDrawable* tree)
{
    CFactoryInUse factory;
    static int serial = 0;
    // The process id keeps generators running side by side apart, the counter the saves within one
    // run.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tm2screen_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".screen");
    bool saved = false;
    {
        NVelLib::CVelFile file;
        if (!file.Open(path.string().c_str(), NVelLib::CVersionedFile::FileModeWrite))
            throw std::runtime_error("cannot write " + path.string());
        // The result is kept and not acted on at once, so that the temporary file is removed
        // before a failed save throws.
        saved = NVelLib::g_pDrawableFab->SaveType(tree->SaveTypeName().c_str(), tree, file);
        // Closed before the file is opened again for reading below.
        file.Close();
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::error_code error;
    // With the error code a file that cannot be deleted does not throw, and the bytes already read
    // still count.
    std::filesystem::remove(path, error);
    if (!saved)
        throw std::runtime_error("screen '" + tree->GetName() + "' could not be saved");
    return bytes;
}

std::string ScreenFileBytes(const SScreenDrawable& root)
{
    // Declared before the tree, so the drawables are destroyed while a factory is still set.
    CFactoryInUse factory;
    // The source text makes a fault read like "screen 'menu':12: ...", with the manifest line
    // after the name.
    std::unique_ptr<NVelLib::CDrawable> tree(Build(root, nullptr, "screen '" + root.name + "'"));
    return SavedScreenBytes(tree.get());
}

// Loads a screen file through the factory and saves it again, which gives the bytes the library
// itself would write for it. A file that does not load throws.
std::string ResavedScreenBytes(const std::string& fileName)
{
    CFactoryInUse factory;
    // The drawables' sound effects are asked for as the game asks for them, so that their
    // entries load.
    std::unique_ptr<NVelLib::CResManager> resources;
    // A manager that is already running is used as it is and left in place afterwards.
    if (!NVelLib::g_pResMgr) {
        resources = std::make_unique<NVelLib::CResManager>();
        NVelLib::g_pResMgr = resources.get();
    }
    // Its place between resources and tree matters: locals go in reverse order, so the tree is
    // destroyed first, then the global is cleared, then the manager itself is freed.
    struct SResourcesBack {
        bool own;
        ~SResourcesBack()
        {
            if (own)
                NVelLib::g_pResMgr = nullptr;
        }
    };
    // True only when this call made the manager, so another's is never cleared.
    const SResourcesBack back{resources != nullptr};
    std::unique_ptr<NVelLib::CDrawable> tree(
        NVelLib::g_pDrawableFab->CreateType(nullptr, fileName.c_str(), nullptr, nullptr));
    if (!tree)
        throw std::runtime_error("screen file '" + fileName + "' does not load");
    return SavedScreenBytes(tree.get());
}

// "menu" becomes "menu_800x600.screen".
std::string ScreenFileName(const std::string& name)
{
    return name + "_800x600.screen";
}

}  // namespace NVelData
