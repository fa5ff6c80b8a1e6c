/*
 * Turns the text a request carries into what the pages work with: the browser's language list into
 * a strings language, a strings language into a menu language, and a form field into an int.
 */
#include "PageRequest.h"

#include "PageTexts.h"

#include <charconv>
#include <cstring>
#include <string>

namespace tq::printerapp {

const char* ClientLanguage(pappl_client_t* client)
{
    return PageTexts::LanguageOf(httpGetField(papplClientGetHTTP(client), HTTP_FIELD_ACCEPT_LANGUAGE));
}

PageLanguage MenuLanguageOf(const char* language)
{
    const std::string code = language;
    if (code == "zh")
        return PageLanguage::SimplifiedChinese;
    if (code == "zh-TW")
        return PageLanguage::TraditionalChinese;
    if (code == "ja")
        return PageLanguage::Japanese;
    return PageLanguage::English;
}

bool ToInt(const char* text, int& out)
{
    if (!text)
        return false;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, out);
    // The whole text must be a number: "12a" and "" are refused.
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace tq::printerapp
