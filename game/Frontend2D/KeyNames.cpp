/*
 * Turns a virtual key code into display text: a fixed table is searched first, and only keys not
 * found there are translated by Windows into a character that is put into a general text.
 */
#include "Frontend2D/KeyNames.h"

#include "Frontend2D/TextFormat.h"

#include "Win32Window.h"

#include <cctype>

namespace {

struct SSpecialKey {
    int key;
    const char* textId;
};

// The numbers are Win32 virtual key codes, and the search is linear, so the order of rows does not
// matter while each code appears once.
constexpr SSpecialKey kSpecialKeys[] = {
    {8, "IDTM_VK_BACK"},     {9, "IDTM_VK_TAB"},     {13, "IDTM_VK_RETURN"}, {16, "IDTM_VK_SHIFT"},
    {17, "IDTM_VK_CONTROL"}, {19, "IDTM_VK_PAUSE"},  {27, "IDTM_VK_ESCAPE"}, {32, "IDTM_VK_SPACE"},
    {33, "IDTM_VK_PRIOR"},   {34, "IDTM_VK_NEXT"},   {35, "IDTM_VK_END"},    {36, "IDTM_VK_HOME"},
    {37, "IDTM_VK_LEFT"},    {38, "IDTM_VK_UP"},     {39, "IDTM_VK_RIGHT"},  {40, "IDTM_VK_DOWN"},
    {45, "IDTM_VK_INSERT"},  {46, "IDTM_VK_DELETE"}, {112, "IDTM_VK_F1"},    {113, "IDTM_VK_F2"},
    {114, "IDTM_VK_F3"},     {115, "IDTM_VK_F4"},    {116, "IDTM_VK_F5"},    {117, "IDTM_VK_F6"},
    {118, "IDTM_VK_F7"},     {119, "IDTM_VK_F8"},    {120, "IDTM_VK_F9"},    {121, "IDTM_VK_F10"},
    {122, "IDTM_VK_F11"},    {123, "IDTM_VK_F12"},
};

}  // namespace

std::u16string GetKeyName(int virtualKey)
{
    for (const SSpecialKey& special : kSpecialKeys)
        if (special.key == virtualKey)
            return LoadText(special.textId);
    BYTE state[256] = {};
    // The modifiers held at this moment take part in the translation below.
    GetKeyboardState(state);
    WORD chars[2] = {};
    const int n = ToAscii(static_cast<UINT>(virtualKey), 0, state, chars, 0);
    // ToAscii gives 0 for no character and a negative number for a dead key; both fall back to the
    // low byte of the key code. The unsigned type keeps the value in the range toupper accepts.
    const auto c = static_cast<unsigned char>(n > 0 ? chars[0] : static_cast<WORD>(virtualKey));
    // A key that gives no character at all (code 0) has an empty name.
    std::u16string character;
    if (c != 0)
        character.push_back(static_cast<char16_t>(std::toupper(c)));
    return FillText("IDTM_VK_UNKOWN_KEY", {character});
}
