// Demo data entry for the string tables: every section of data/strings.ini becomes one table
// ("[scripts\Global]" -> "scripts/Global.res"). Two text ids of one table with the same
// HashTextId are refused, since the table could hold only one of them. In a text "\n" is a line
// break and "\s" a blank (values are trimmed, so a text that starts with a blank writes "\s").
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/VelDataWriters.h"

#include "Src/CStringManager.h"

#include <map>
#include <stdexcept>

namespace NDemoData {

namespace {

std::u16string Unescape(const std::u16string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u's')) {
            out.push_back(text[i + 1] == u'n' ? u'\n' : u' ');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string TablePath(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name + ".res";
}

void WriteStrings(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "strings.ini"), "strings.ini");
    for (const SIniSection& table : sections) {
        std::map<std::uint32_t, std::string> ids;
        std::vector<std::pair<std::string, std::u16string>> texts;
        for (const auto& [textId, text] : table.keys) {
            const auto [it, fresh] = ids.emplace(NVelLib::HashTextId(textId.c_str()), textId);
            if (!fresh)
                throw std::runtime_error("strings.ini [" + table.name + "]: text ids '" + it->second + "' and '" +
                                         textId + "' have the same string id");
            texts.emplace_back(textId, Unescape(NVelData::Utf16(text)));
        }
        WriteBytes(context.output / TablePath(table.name), NVelData::StringTableBytes(texts));
    }
}

const bool regStrings = RegisterEntry("strings", WriteStrings);

}  // namespace

}  // namespace NDemoData
