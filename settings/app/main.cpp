// TQPrinterSettings: the settings program. The texts are filled first; then the start
// sequence (ProgramStart.h) runs the mode of the command line. With "--dump" the program
// prints its text table to standard output instead and ends.
#include "app/CommandLine.h"
#include "lang/LanguageTable.h"
#include "app/MainWindowLock.h"
#include "app/ProgramStart.h"

#include "link/DebugText.h"
#include "ui/Application.h"

#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One line per field, "Field=text", with line breaks written back as "\r\n" so that every
// text stays on its line.
void dumpGlobalStrings(const TGlobalString& table)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << "Language=" << LanguageCode(table.Language) << '\n';
    for (const TGlobalStringField& field : GlobalStringFields()) {
        QString text = table.*field.member;
        out << field.name << '=' << text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")) << '\n';
    }
}

bool hasArgument(int argc, char** argv, const char* wanted)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

bool hasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Modes 101 and 102 do their whole job without a display: they run on the offscreen platform
// and print their boxes. The other modes need one and say so.
bool prepareDisplay(const tq::TStartArguments& start)
{
    if (hasEnvironment("DISPLAY") || hasEnvironment("WAYLAND_DISPLAY") || hasEnvironment("QT_QPA_PLATFORM"))
        return true;
    if (start.nCount > 0 && (start.iMode == 101 || start.iMode == 102)) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("TQ_MESSAGEBOX", "stderr", 0);
        return true;
    }
    std::fputs("TQPrinterSettings: no display found. Run it on a desktop, or under a virtual "
               "display: xvfb-run -a TQPrinterSettings PRINTER [MODE [ITEM]]\n",
               stderr);
    return false;
}

constexpr char kUsageLine[] = "usage: TQPrinterSettings [PRINTER [MODE [ITEM]]]\n";

constexpr char kUsage[] = "  PRINTER  the printer's name in the spooler; none: the main window on the local scheme\n"
                          "  MODE     100 (default) main window on the base page, 99 on the maintenance page,\n"
                          "           0 on the advanced page; 1 only the dialog of item ITEM of the base page;\n"
                          "           101 write the values file and end; 102 download the menu and end\n"
                          "  ITEM     index of a base page item for mode 1, 0 for the first\n"
                          "  --dump   print the program's texts in the system language\n"
                          "  -h, --help  --version\n";

// --help, --version and options that are none of the program's are answered before anything
// else: a printer name never starts with "--", and "-h" is no printer a user means.
bool answerOption(int argc, char** argv, int& status)
{
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        std::fputs(kUsageLine, stdout);
        std::fputs(kUsage, stdout);
        status = std::fflush(stdout) == 0 ? 0 : 1;
        return true;
    }
    if (hasArgument(argc, argv, "--version")) {
        std::fputs("TQPrinterSettings " TQ_VERSION "\n", stdout);
        status = std::fflush(stdout) == 0 ? 0 : 1;
        return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i], "--dump") != 0) {
            std::fprintf(stderr, "TQPrinterSettings: unknown option %s\n%s", argv[i], kUsageLine);
            status = 2;
            return true;
        }
    return false;
}

// Qt's translation of the program's language: its standard buttons then match the texts.
QString qtLocaleOf(TProgramLanguage language)
{
    switch (language) {
    case plCN:
        return QStringLiteral("zh_CN");
    case plCHT:
        return QStringLiteral("zh_TW");
    case plJP:
        return QStringLiteral("ja");
    case plEN:
        break;
    }
    return QStringLiteral("en");
}

} // namespace

int main(int argc, char** argv)
{
    if (int status = 0; answerOption(argc, argv, status))
        return status;

    // The texts are ready before anything else runs.
    LoadGlobalStrings(QStringLiteral("RESSTRING"));

    if (hasArgument(argc, argv, "--dump")) {
        dumpGlobalStrings(g_GlobalString);
        return 0;
    }

    // The arguments are taken before the application object sees (and may drop) any of them.
    QStringList arguments;
    QString commandLine = QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        commandLine += QLatin1Char(' ') + arguments.last();
    }

    if (tq::MainWindowExists()) {
        tq::link::debugLine(QStringLiteral("（%1）程序已运行，byby！").arg(argc - 1));
        tq::TellCopyAlreadyOpen();
        return tq::ssDone;
    }
    if (!prepareDisplay(tq::ParseStartArguments(arguments)))
        return tq::ssNoDisplay;

    tq::ui::Application app(argc, argv);
    if (g_GlobalString.Language != plEN && !app.loadQtTranslations(qtLocaleOf(g_GlobalString.Language)))
        tq::link::debugLine(QStringLiteral("no Qt translation for %1").arg(qtLocaleOf(g_GlobalString.Language)));
    tq::TProgramStart start(app);
    return start.Run(arguments, commandLine);
}
