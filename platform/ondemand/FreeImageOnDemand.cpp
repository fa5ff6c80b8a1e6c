// FreeImage's entry points that the programs use, bound when the first is called: a job of PNM
// pages never maps FreeImage and the image libraries it depends on. Also libtiff's message
// handlers, reached through FreeImage so they are those of the libtiff it reads TIFF with.
#include "ondemand/OnDemandLibrary.h"

#include <FreeImage.h>
#include <tiffio.h>

namespace {

// One Library object serves all entries, including the two TIFF ones at the end. Binding those to
// a separate libtiff object instead could set the handlers in a different libtiff from the one
// that decodes the images, and its messages would then bypass them. As constinit requires
// initialisation at compile time, the object is ready even for a call made while other global
// objects are still being constructed.
constinit tq::ondemand::Library freeImage("libfreeimage.so.3");

} // namespace

// The second argument is what a caller receives when the library cannot be loaded, so it has to be
// a result that caller already treats as failure or as nothing there: nullptr for bitmaps and
// pixel pointers, 0 for sizes, FALSE for questions, FIF_UNKNOWN or FIT_UNKNOWN for types. For the
// TIFF handler setters nullptr is ambiguous, since it can also mean that no handler was set
// before. Default arguments declared in FreeImage.h are filled in at the call, so each entry must
// still list and forward every parameter, in the header's order. A new entry needs the exact
// signature from the header.
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_Allocate,
            (int width, int height, int bpp, unsigned r, unsigned g, unsigned b), (width, height, bpp, r, g, b))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_Composite,
            (FIBITMAP * fg, BOOL useFileBkg, RGBQUAD* appBkColor, FIBITMAP* bg), (fg, useFileBkg, appBkColor, bg))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ConvertFromRawBitsEx,
            (BOOL copySource, BYTE* bits, FREE_IMAGE_TYPE type, int width, int height, int pitch, unsigned bpp,
             unsigned r, unsigned g, unsigned b, BOOL topdown),
            (copySource, bits, type, width, height, pitch, bpp, r, g, b, topdown))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ConvertTo8Bits, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ConvertTo24Bits, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ConvertTo32Bits, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ConvertToStandardType, (FIBITMAP * src, BOOL scaleLinear),
            (src, scaleLinear))
TQ_ONDEMAND(freeImage, FALSE, BOOL, FreeImage_FIFSupportsNoPixels, (FREE_IMAGE_FORMAT fif), (fif))
TQ_ONDEMAND(freeImage, FALSE, BOOL, FreeImage_FIFSupportsReading, (FREE_IMAGE_FORMAT fif), (fif))
TQ_ONDEMAND(freeImage, 0u, unsigned, FreeImage_GetBPP, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, BYTE*, FreeImage_GetBits, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, FIF_UNKNOWN, FREE_IMAGE_FORMAT, FreeImage_GetFIFFromFilename, (const char* filename), (filename))
TQ_ONDEMAND(freeImage, FIF_UNKNOWN, FREE_IMAGE_FORMAT, FreeImage_GetFileType, (const char* filename, int size),
            (filename, size))
TQ_ONDEMAND(freeImage, FIF_UNKNOWN, FREE_IMAGE_FORMAT, FreeImage_GetFileTypeFromHandle,
            (FreeImageIO * io, fi_handle handle, int size), (io, handle, size))
TQ_ONDEMAND(freeImage, "", const char*, FreeImage_GetFormatFromFIF, (FREE_IMAGE_FORMAT fif), (fif))
TQ_ONDEMAND(freeImage, 0u, unsigned, FreeImage_GetHeight, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, FIT_UNKNOWN, FREE_IMAGE_TYPE, FreeImage_GetImageType, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, RGBQUAD*, FreeImage_GetPalette, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, 0u, unsigned, FreeImage_GetPitch, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, BYTE*, FreeImage_GetScanLine, (FIBITMAP * dib, int scanline), (dib, scanline))
TQ_ONDEMAND(freeImage, 0u, unsigned, FreeImage_GetWidth, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, FALSE, BOOL, FreeImage_IsTransparent, (FIBITMAP * dib), (dib))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_Load, (FREE_IMAGE_FORMAT fif, const char* filename, int flags),
            (fif, filename, flags))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_LoadFromHandle,
            (FREE_IMAGE_FORMAT fif, FreeImageIO* io, fi_handle handle, int flags), (fif, io, handle, flags))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_Rescale,
            (FIBITMAP * dib, int width, int height, FREE_IMAGE_FILTER filter), (dib, width, height, filter))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_Rotate, (FIBITMAP * dib, double angle, const void* bkcolor),
            (dib, angle, bkcolor))
TQ_ONDEMAND(freeImage, FALSE, BOOL, FreeImage_SaveToHandle,
            (FREE_IMAGE_FORMAT fif, FIBITMAP* dib, FreeImageIO* io, fi_handle handle, int flags),
            (fif, dib, io, handle, flags))
TQ_ONDEMAND(freeImage, void(), void, FreeImage_SetDotsPerMeterX, (FIBITMAP * dib, unsigned res), (dib, res))
TQ_ONDEMAND(freeImage, void(), void, FreeImage_SetDotsPerMeterY, (FIBITMAP * dib, unsigned res), (dib, res))
TQ_ONDEMAND(freeImage, void(), void, FreeImage_SetOutputMessage, (FreeImage_OutputMessageFunction handler), (handler))
TQ_ONDEMAND(freeImage, nullptr, FIBITMAP*, FreeImage_ToneMapping,
            (FIBITMAP * dib, FREE_IMAGE_TMO tmo, double first, double second), (dib, tmo, first, second))
TQ_ONDEMAND(freeImage, void(), void, FreeImage_Unload, (FIBITMAP * dib), (dib))

TQ_ONDEMAND(freeImage, nullptr, TIFFErrorHandler, TIFFSetErrorHandler, (TIFFErrorHandler handler), (handler))
TQ_ONDEMAND(freeImage, nullptr, TIFFErrorHandler, TIFFSetWarningHandler, (TIFFErrorHandler handler), (handler))
