#pragma once
// The data the program reads from its own place: its options file and the local scheme that
// file names. A build tree, a demo or a folder of its own keeps them beside the program; an
// installed program finds them in its prefix's data folder (<prefix>/share/ostravel beside
// <prefix>/bin), where cmake --install puts them.
#include <QString>

namespace tq {

// The installed data folder, found from the program's own path.
QString InstalledDataFolder(const QString& strProgramFile);

// strRelativePath beside the program when it is there, else in the installed data folder when
// it is there, else beside the program (the place a message names).
QString ProgramDataFile(const QString& strProgramFile, const QString& strRelativePath);

} // namespace tq
