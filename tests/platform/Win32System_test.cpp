#include "Win32System.h"

#include <gtest/gtest.h>

#include <string>

TEST(Win32System, CodePage1252RoundTripsItsCharacters)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    WCHAR wide[256];
    ASSERT_EQ(MultiByteToWideChar(CP_1252, 0, all.data(), static_cast<int>(all.size()), wide, 256), 255);
    EXPECT_EQ(wide[0x80 - 1], 0x20AC);
    EXPECT_EQ(wide[0x9F - 1], 0x0178);
    char back[256];
    BOOL usedDefault = 1;
    ASSERT_EQ(WideCharToMultiByte(CP_1252, 0, wide, 255, back, 256, nullptr, &usedDefault), 255);
    EXPECT_EQ(std::string(back, 255), all);
    EXPECT_EQ(usedDefault, 0);

    // Sizes: -1 counts the terminator; output size 0 asks; a short buffer fails.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, wide, 4), 0);
}

TEST(Win32System, ErrorTextsAndDebugOutput)
{
    char text[512];
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                             0, text, sizeof text, nullptr),
              0u);
    EXPECT_STREQ(text, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof text, nullptr), 0u);

    NWin32::ClearDebugOutput();
    OutputDebugStringA("one");
    EXPECT_EQ(NWin32::DebugOutput(), std::vector<std::string>{"one"});
    EXPECT_EQ(LoadLibraryA("nonexistent.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA("sub/Vantorra.dll"), nullptr);
}

TEST(Win32System, CodePage1250ConvertsCentralEuropeanNames)
{
    // "Łódź" and "Čech" in code page 1250; 0x81 is undefined there and keeps its value.
    const char bytes[] = "\xA3\xF3\x64\x9F \xC8\x65\x63\x68 \x81";
    WCHAR wide[32];
    const int n = MultiByteToWideChar(CP_1250, 0, bytes, -1, wide, 32);
    ASSERT_EQ(n, 12);
    EXPECT_EQ(std::u16string(wide, 11), u"Łódź Čech \u0081");
    char back[32];
    BOOL usedDefault = 1;
    ASSERT_EQ(WideCharToMultiByte(CP_1250, 0, wide, -1, back, 32, nullptr, &usedDefault), 12);
    EXPECT_STREQ(back, bytes);
    EXPECT_EQ(usedDefault, 0);
    // A character the page lacks becomes the default character.
    const WCHAR euroAndYen[] = {0x20AC, 0x00A5, 0};
    ASSERT_EQ(WideCharToMultiByte(CP_1250, 0, euroAndYen, -1, back, 32, nullptr, &usedDefault), 3);
    EXPECT_EQ(back[0], '\x80');
    EXPECT_EQ(back[1], '?');
    EXPECT_EQ(usedDefault, 1);
}

// A symbol is looked up only in a module and by a name: without either the lookup is refused
// before it starts and leaves the last error as it was; a name the module lacks sets it.
TEST(Win32System, ProcedureLookupsWithoutAModuleOrANameAreRefused)
{
    HMODULE module = LoadLibraryA("KPXAudio.dll");
    ASSERT_NE(module, nullptr);
    const struct {
        const char* label;
        HMODULE module;
        const char* name;
        DWORD error;
    } cases[] = {
        {"no module", nullptr, "KPXAudioOpen", ERROR_SUCCESS},
        {"no name", module, nullptr, ERROR_SUCCESS},
        {"a name the module lacks", module, "KPXAudioNone", ERROR_PROC_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr) << c.label;
        EXPECT_EQ(GetLastError(), c.error) << c.label;
    }
    EXPECT_NE(GetProcAddress(module, "KPXAudioOpen"), nullptr);
    FreeLibrary(module);
}
