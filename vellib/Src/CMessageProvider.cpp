/*
 * Stores message texts by language and looks them up by number in the active language. Init
 * empties the table, registers English, appends the built-in texts and activates them. Adding a
 * language or a message keeps the tables of all languages equally long, so an id means the same
 * message in each. Lookups go through Table::At, which turns an index out of range into null; that
 * is also how the state without an active language makes GetMessageA return null.
 */
#include "Src/CMessageProvider.h"

#include <list>
#include <string>
#include <vector>

namespace NVelLib {

CMessageProvider* g_pMsgProvider = nullptr;

namespace {

// After Init a text's position here is its message id: "Invalid fileversion (%s)" is 5. Inserting
// or reordering entries would renumber the messages that callers log by number.
const char* const kEnglish[] = {
    "Failed to create drawable (%s)",
    "EOF encountered while reading data for Drawable %s.",
    "Size of data doesn't match internal version for Drawable %s.",
    "Propertyindex not found in class (%s) propertyindex (%d) drawable (%s)",
    "Property Buffers aren't valid in drawable (%s)",
    "Invalid fileversion (%s)",
    "Failed to save data to drawable binary.%s",
    "Stringresource %s doppelt geladen!",
    "Fehler beim Einlesen der Stringresource-Datei %s!",
    "Konnte Stringresource-Datei %s nicht finden.",
    "(%s): Couldn't copy Header [%d]!",
    "(%s): Couldn't copy Entry [%d][%d]!",
    "(%s): Can't clone Template[%d][%d]. src Drawable doesn't exist!",
    "(%s): Couldn't load Listbox Element Slider!",
    "(%s): Couldn't create Listbox!",
    "(%s): Couldn't load Listbox Element [%d][%d]!",
    "(%s): Couldn't create Listbox Template Element [%d][%d]!",
    "(%s): Invalid dst Column (%d) for Insert. ColumnCount = %d!",
    "(%s): Invalid src Column(%d) for Remove. ColumnCount = %d!",
    "(%s): Invalid src Row (%d) for Remove. RowCount = %d!",
    "(%s): Invalid dst Column (%d) for Cleaning. ColumnCount = %d!",
    "(%s): Invalid dst Row (%d) for Cleaning. RowCount = %d!",
    "(%s): Can't copy Drawable!",
    "(%s): Invalid src Template Row (%d) for Cloning. TemplateCount = %d!",
    "(%s): Invalid Start Row (%d) for Cloning. RowCount = %d!",
    "(%s): Invalid End Template Row (%d) for Cloning. RowCount = %d!",
    "(%s): No Source Drawable for SetEntry @ [%d][%d]!",
    "(%s): Invalid Row (%d) for SetEntry. RowCount = %d!",
    "(%s): Invalid Column (%d) for SetEntry. ColumnCount = %d!",
    "XML filename is empty! Cannot open scene.",
    "Object not found (%s) in scene (%s)",
    "(%s): Invalid src Template Column (%d) for Cloning. Template ColumnCount = %d!",
    "(%s): Invalid dst Column (%d) for Cloning. ColumnCount = %d!",
    "(%s): Invalid dst Row (%d) for Cloning. RowCount = %d!",
    "(%s): No Source Drawable for SetT(emplate)Entry @ [%d][%d]!",
    "(%s): Invalid Row (%d) for SetT(emplate)Entry. RowCount = %d!",
    "(%s): Invalid Column (%d) for SetT(emplate)Entry. ColumnCount = %d!",
    "Cannot initialize Worldmanager!",
    "Resrc already created!\nScenename must be unique!%s\nUsing already loaded scene resrc.",
    "Warning, cannot find node to activate.%s",
};
static_assert(sizeof(kEnglish) / sizeof(kEnglish[0]) == 40);

}  // namespace

// The texts vectors of all languages have the same size, because a new language copies the first
// one's and RegisterMessage appends to each.
struct CMessageProvider::Table {
    struct Language {
        std::string name;
        std::vector<std::string> texts;
    };
    std::list<Language> languages;
    // Index of the active language; languages.size() (one behind the last) for none.
    std::size_t active = 0;

    // Walks the list from its start, so the cost grows with the index; the pointer stays valid
    // while other languages are added.
    Language* At(unsigned index)
    {
        if (index >= languages.size())
            return nullptr;
        auto it = languages.begin();
        std::advance(it, index);
        return &*it;
    }
};

CMessageProvider::CMessageProvider() : m_pTable(new Table)
{
}

CMessageProvider::~CMessageProvider()
{
    Clear();
    delete m_pTable;
}

void CMessageProvider::Clear()
{
    m_pTable->languages.clear();
    // With the list empty, 0 equals languages.size(), so no language is active.
    m_pTable->active = 0;
}

bool CMessageProvider::Init()
{
    Clear();
    const unsigned english = RegisterLanguage("English");
    for (const char* text : kEnglish)
        RegisterMessage(english, text);
    return SetActiveLanguage(0);
}

// Can be const because the table is reached through a pointer, whose target const doesn't protect.
unsigned CMessageProvider::RegisterLanguage(const char* name) const
{
    Table& t = *m_pTable;
    // Read before the push, as the old end index would then point at the new language. After
    // Clear, active 0 with size 0 becomes 1 with size 1: still none.
    const bool noneActive = t.active >= t.languages.size();
    Table::Language language;
    language.name = name ? name : "";
    if (!t.languages.empty())
        language.texts = t.languages.front().texts;
    t.languages.push_back(std::move(language));
    if (noneActive)
        t.active = t.languages.size();  // keep "no active language"
    return static_cast<unsigned>(t.languages.size() - 1);
}

unsigned CMessageProvider::RegisterMessage(const unsigned& language, const char* text) const
{
    Table& t = *m_pTable;
    // This also rejects an empty list, so front() below has an element.
    if (language >= t.languages.size())
        return kInvalidId;
    unsigned index = 0;
    // The condition groups as (index++ == language && text), so the counter advances on each pass
    // and a null text is stored as an empty one. With two languages, registering "x" for language
    // 1 appends "" to the first and "x" to the second.
    for (auto& l : t.languages)
        l.texts.emplace_back(index++ == language && text ? text : "");
    return static_cast<unsigned>(t.languages.front().texts.size() - 1);
}

bool CMessageProvider::SetActiveLanguage(const unsigned& language)
{
    Table& t = *m_pTable;
    if (language >= t.languages.size()) {
        t.active = t.languages.size();
        return false;
    }
    t.active = language;
    return true;
}

bool CMessageProvider::SetMessageText(const unsigned& language, const unsigned& message, const char* text)
{
    Table::Language* l = m_pTable->At(language);
    if (!l || message >= l->texts.size())
        return false;
    l->texts[message] = text ? text : "";
    return true;
}

const char* CMessageProvider::GetMessageA(const unsigned& message) const
{
    const Table::Language* l = m_pTable->At(static_cast<unsigned>(m_pTable->active));
    if (!l || message >= l->texts.size())
        return nullptr;
    // Points into the stored string: replacing the text, registering more messages or clearing the
    // table can invalidate it.
    return l->texts[message].c_str();
}

}  // namespace NVelLib
