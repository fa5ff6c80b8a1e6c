#pragma once
// The nozzle-check print files: written from the program's raw-data resources into a folder of
// the temporary folder each time the item setting dialog is created, so a nozzle check prints
// a file of its own.
#include <QString>

namespace tq::dialogs {

// Raw-data resources (":/rcdata/<name>") and the files made from them ("<name>.prn").
inline constexpr char kHoleCheck1541[] = "HoleCheck1541";
inline constexpr char kHoleCheckJD[] = "HoleCheckJD";
inline constexpr char kHoleCheck1082[] = "HoleCheck1082";
inline constexpr char kHoleCheck1000[] = "HoleCheck1000";

// The temporary folder followed by the program's file name without extension and "/".
QString NozzleCheckFolder();

// Writes the resource's bytes to folder + name + ".prn" (folder created, mode 0700, when
// missing; an old file is replaced whole) and returns the path; empty when it cannot be written.
QString WriteNozzleCheckFile(const QString& folder, const char* resourceName);

} // namespace tq::dialogs
