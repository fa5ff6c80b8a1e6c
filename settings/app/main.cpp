// TQPrinterSettings: fills the text table in the system language and shows it. With
// "--dump" it prints the table to standard output instead and ends.
#include "app/LanguageTable.h"
#include "app/LanguageTableWindow.h"

#include "ui/Application.h"

#include <QTextStream>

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
        out << field.name << '=' << text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"))
            << '\n';
    }
}

bool hasArgument(int argc, char** argv, const char* wanted)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // The texts are ready before anything else runs.
    LoadGlobalStrings(QStringLiteral("RESSTRING"));

    if (hasArgument(argc, argv, "--dump")) {
        dumpGlobalStrings(g_GlobalString);
        return 0;
    }

    tq::ui::Application app(argc, argv);
    app.setTitle(g_GlobalString.MainCaption);
    TLanguageTableWindow window(g_GlobalString);
    window.show();
    return app.exec();
}
