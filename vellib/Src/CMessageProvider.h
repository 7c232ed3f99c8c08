// The library's numbered message texts per language; the logger takes its formats from here
// when a message is logged by number.
#pragma once

#include <memory>

namespace NVelLib {

class CMessageProvider {
public:
    CMessageProvider();
    ~CMessageProvider();
    CMessageProvider(const CMessageProvider&) = delete;
    CMessageProvider& operator=(const CMessageProvider&) = delete;

    // Fills the table with the English texts and activates them.
    bool Init();
    void Clear();

    // The new language's index; it starts with copies of the first language's texts.
    unsigned RegisterLanguage(const char* name) const;
    // Appends a text to the language and an empty text to every other; the new id, or
    // 0xFFFFFFFF for a language out of range.
    unsigned RegisterMessage(const unsigned& language, const char* text) const;
    // Out of range: no active language afterwards, false.
    bool SetActiveLanguage(const unsigned& language);
    bool SetMessageText(const unsigned& language, const unsigned& message, const char* text);
    // Null without an active language or for an unknown id.
    const char* GetMessageA(const unsigned& message) const;

    static constexpr unsigned kInvalidId = 0xFFFFFFFFu;

private:
    struct Table;
    Table* m_pTable;
};

// Made by the library's start and ended by its stop (null outside them), as every manager of the
// library is: the library's parts reach their managers by these names.
extern CMessageProvider* g_pMsgProvider;

}  // namespace NVelLib
