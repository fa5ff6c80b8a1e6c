#pragma once
// Files and folders that hold a user's printer data (port files, the debug log, the spool
// folder's queue and data, the virtual printer's folders) are the user's alone, whatever the
// umask: folders 0700, files 0600. They are opened without following links, and an existing
// target that is not a regular file (or folder) of the user is refused, so a link or node
// planted by someone else is never written through.
#include <string>

namespace tq::files {

inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

enum class FolderCheck { Ok, NotCreated, IsLink, NotFolder, ForeignOwner, OpenToOthers };

// What to do with an existing folder of the user that others may write to.
enum class OpenFolder {
    Refuse,      // someone may have put things in it already (a socket folder)
    MakePrivate, // our own folder from an earlier run: it becomes 0700
    Keep,        // a folder the user chose (a parent, the spool folder)
};

// Creates folder with mode 0700 when missing (missing parents too, also 0700), then checks
// it: a real folder (not a link) of the user. A folder we made gets 0700 whatever the umask.
FolderCheck preparePrivateFolder(const std::string& folder, OpenFolder open = OpenFolder::MakePrivate);

// A folder of the user that no one else may write to, not a link.
FolderCheck checkPrivateFolder(const std::string& folder);

const char* folderCheckText(FolderCheck check);

enum class OpenMode { Truncate, Append };

// Opens path for writing: created with mode 0600, or an existing regular file of the user
// with one name only (so not a hard link planted to the user's own file elsewhere), never
// through a link. Truncate empties the file only once it is known to be ours. -1 (errno
// set) when refused.
int openPrivateFile(const std::string& path, OpenMode mode = OpenMode::Truncate);

// Opens relative (no ".." component, not absolute) inside folder as openPrivateFile does,
// following no link on the way: the file cannot lie outside the folder. The folders on the
// way must exist. -1 when refused.
int openPrivateFileBeneath(const std::string& folder, const std::string& relative);

// True when relative names a place inside a folder: not empty, not absolute, no ".." part.
bool staysInside(const std::string& relative);

} // namespace tq::files
