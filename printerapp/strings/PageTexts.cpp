/*
 * Parses the compiled-in .strings data once, at construction, and then answers look-ups by
 * language and key. m_texts[i] belongs to kPageStrings[i], and LanguageOf returns names spelled as
 * Text compares them.
 */
#include "PageTexts.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace tq::printerapp {
namespace {

// A quoted string from at; at moves past it. False when there is none.
bool quoted(const std::string& line, std::size_t& at, std::string& out)
{
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
        ++at;
    if (at >= line.size() || line[at] != '"')
        return false;
    out.clear();
    for (++at; at < line.size(); ++at) {
        // The character after a backslash is taken as it stands, so an escaped quote does not end
        // the string.
        if (line[at] == '\\' && at + 1 < line.size()) {
            out += line[++at];
        } else if (line[at] == '"') {
            ++at;
            return true;
        } else {
            out += line[at];
        }
    }
    return false;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::map<std::string, std::string> parseStrings(const std::string& text)
{
    std::map<std::string, std::string> pairs;
    std::istringstream lines(text);
    std::string line, key, value;
    while (std::getline(lines, line)) {
        std::size_t at = 0;
        if (!quoted(line, at, key))
            continue;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at >= line.size() || line[at] != '=')
            continue;
        ++at;
        // The first of two equal keys wins, because emplace does not overwrite. Whatever follows
        // the value is not checked.
        if (quoted(line, at, value))
            pairs.emplace(key, value);
    }
    return pairs;
}

PageTexts::PageTexts()
{
    for (std::size_t i = 0; i < kPageStringsCount; ++i)
        m_texts[i] = parseStrings(kPageStrings[i].data);
}

const char* PageTexts::LanguageOf(const char* acceptLanguage)
{
    std::istringstream tags(acceptLanguage ? acceptLanguage : "");
    std::string tag;
    while (std::getline(tags, tag, ',')) {
        // Weights are cut off and ignored, so the header's order decides: " ZH-HK;q=0.8" becomes
        // "zh-hk" after trimming.
        tag = lower(tag.substr(0, tag.find(';')));
        tag.erase(0, tag.find_first_not_of(' '));
        tag.erase(tag.find_last_not_of(' ') + 1);
        // Traditional Chinese by script or by the regions that write it.
        if (tag == "zh-tw" || tag == "zh-hk" || tag == "zh-mo" || tag.rfind("zh-hant", 0) == 0)
            return "zh-TW";
        // Must follow the Traditional test, or "zh-tw" would end up here.
        if (tag == "zh" || tag.rfind("zh-", 0) == 0)
            return "zh";
        if (tag == "ja" || tag.rfind("ja-", 0) == 0)
            return "ja";
        if (tag == "en" || tag.rfind("en-", 0) == 0)
            return "en";
    }
    return "en";
}

// The language must match exactly, including case. A found text lives as long as this object;
// otherwise the caller's own key pointer comes back.
const char* PageTexts::Text(const char* language, const char* key) const
{
    for (std::size_t i = 0; i < kPageStringsCount; ++i) {
        if (std::strcmp(kPageStrings[i].language, language) != 0)
            continue;
        const auto it = m_texts[i].find(key);
        return it == m_texts[i].end() ? key : it->second.c_str();
    }
    return key;
}

} // namespace tq::printerapp
