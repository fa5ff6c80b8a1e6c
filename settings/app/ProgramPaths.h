#pragma once
// The per-printer files of the settings program live in the folder "Ostravel Printer" of the
// user's temporary folder: the state file (printer + ".ini"), the downloaded menu (printer + ".DAT")
// and the values file (the printer name alone).
//
// The folder holds what the printer said and what other programs read back, so it must be the
// user's own: it is created with mode 0700, and a folder that is a link, is not a folder or
// belongs to another user is refused. A printer name becomes one file name in it, so a "/" in
// the name never leads out of the folder.
#include <QString>

namespace tq {

inline constexpr char kPrinterFolderName[] = "Ostravel Printer";

// The user's temporary folder (at most 1024 characters of it) + "Ostravel Printer/": TMPDIR
// when set, else XDG_RUNTIME_DIR when it names a folder; in the shared temporary folder the
// name carries the user's id ("/tmp/Ostravel Printer-1000/").
QString PrinterFolderPath();

enum class TFolderCheck { Ok, NotCreated, IsLink, NotFolder, ForeignOwner };

// Creates folder (with any missing parents) and makes sure it is safe to keep our files in:
// our own real folder, mode 0700. A trailing "/" is allowed.
TFolderCheck PreparePrivateFolder(const QString& strFolder);

// The message the user sees when the folder is refused.
QString FolderRefusalText(TFolderCheck check, const QString& strFolder);

// folder + the printer name as one file name.
QString PrinterTempPathIn(const QString& strFolder, const QString& strPrinterName);

// Builds the folder and sets g_strPrinterTempPath and g_strStateFile for the printer. On a
// refusal the values stay as they were.
TFolderCheck BuildPrinterPaths(const QString& strPrinterName);

} // namespace tq
