#include "debug/DebugEnglish.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tq::debug {
namespace {

constexpr std::string_view kPrefix = "EN: ";

// The fixed parts of the settings program's Chinese debug lines, longest first where one holds
// another, then the punctuation they share.
constexpr std::pair<std::string_view, std::string_view> kPhrases[] = {
    {"程序啓動，命令行：", "Program started, command line: "},
    {"以無參數的方式運行程序。", "Running without arguments."},
    {"程序已运行，byby！", "The program is already running, bye!"},
    {"打开打印机失败 ", "Cannot open the printer "},
    {"出現嚴重錯誤，2版菜單不需要從打印機讀取！", "Serious error: a menu of version 2 is not read from the printer!"},
    {"当前版本【", "The menu of version ["},
    {"】的菜单没有实现！", "] is not implemented!"},
    {"程序檢測到系統默認語言ID：", "The system's default language id: "},
    {"沒有找到圖標資源：", "No icon resource found: "},
    {"，將使用默認圖標【100_Settings】代替！", "; the default icon [100_Settings] is used instead!"},
    {"不能從打印機獲取型號，直接退出函數！", "Cannot get the model from the printer; the function ends!"},
    {"打印機的返回數據中沒有找到正確的CRC32值！", "No correct CRC-32 value in the printer's reply!"},
    {"不能從打印機讀取數據！", "Cannot read data from the printer!"},
    {"從打印機讀取的數據量不對！", "Wrong amount of data read from the printer! "},
    {"沒有找到指令頭！", "No instruction head found!"},
    {"取得文件長度後沒有取得數據文件！", "No data file came after the file length!"},
    {"文件長度不對：應為", "Wrong file length: expected "},
    {"，實際", ", got "},
    {"從打印機取得文件長度为零，可能是打印机没有烧录菜单文件，程序退出！",
     "The printer gives a file length of zero: it may hold no menu file; the download ends!"},
    {"出錯了，打印機返回的數據中沒有找到文件頭", "Error: the printer's reply has no file head "},
    {"打印機返回數據的頭部沒有找到正確的指令！", "The head of the printer's reply holds no right instruction!"},
    {"從打印機的返回數據頭部找不到正確的指令，返回不正確！",
     "The head of the printer's reply holds no right instruction: the reply is wrong!"},
    {"参数分解: ", "Value decoded: "},
    {"準備寫入打印機的數據：", "Data to write to the printer: "},
    {"指定了操作之前多次讀取！", "Several reads before the operation were asked for!"},
    {"準備讀取打印機數據。", "Reading the printer's data."},
    {"出錯了，讀取打印機超時！", "Error: reading the printer timed out! "},
    {"程序讀取打印機數據成功，返回", "Read the printer's data: "},
    {"字節。", " bytes."},
    {"程序指定了讀取打印機所有數據，準備繼續讀取。", "All the printer's data was asked for; reading on."},
    {"準備寫入命令：", "Command to write: "},
    {"參數設置: 準備設置選項", "Setting: the option "},
    {"指令：", " is set with the instruction "},
    {"參數返回值: ", "Value returned: "},
    {"返回值 = ", " value = "},
    {"【", "["},
    {"】", "]"},
    {"（", "("},
    {"）", ")"},
    {"，", ", "},
    {"：", ": "},
    {"！", "!"},
    {"。", "."},
};

// Chinese characters (and the full-width punctuation above) are three-byte UTF-8 sequences
// led by E3 to E9, or EF for the full-width forms.
bool hasChinese(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0xE3 && byte <= 0xE9) || byte == 0xEF;
    });
}

} // namespace

std::string englishCompanion(std::string_view line)
{
    if (!hasChinese(line))
        return {};
    std::string text(line);
    for (const auto& [chinese, english] : kPhrases)
        for (auto at = text.find(chinese); at != std::string::npos; at = text.find(chinese, at + english.size()))
            text.replace(at, chinese.size(), english);
    return std::string(kPrefix) + text;
}

} // namespace tq::debug
