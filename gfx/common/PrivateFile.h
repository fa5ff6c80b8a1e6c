#pragma once
// Files the module writes into the temporary folder, which other users share: the log and the
// page dumps. Such a file is never written through a link planted under its name, never into a
// file of another user, and only its owner may read it (the dumps are the printed pages).
#include <FreeImage.h>

#include <string>

namespace tq::gfx {

// Opens path for writing, emptied, mode 0600; -1 when the name is a link, not a regular file,
// another user's file, or a file with a second name.
int OpenPrivateOutput(const std::string& path);

// FreeImage_Save through OpenPrivateOutput.
bool SaveImagePrivately(FREE_IMAGE_FORMAT format, FIBITMAP* image, const std::string& path, int flags);

} // namespace tq::gfx
