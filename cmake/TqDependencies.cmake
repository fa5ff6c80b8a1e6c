# Every package the project builds on, found once, each as an imported target:
# ZLIB::ZLIB, Libdeflate::Libdeflate, Threads::Threads, TIFF::TIFF, FreeImage::FreeImage, Cups::Cups and Cups::Image
# (when present; TQ_HAVE_CUPS_RASTER), the PPD compiler TQ_PPDC, Qt6::* (TQ_BUILD_GUI),
# GTest::gtest / GTest::gmock (TQ_BUILD_TESTS), benchmark::benchmark (TQ_BUILD_BENCH).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

find_package(ZLIB REQUIRED)
# libdeflate (Debian's libdeflate-dev ships no CMake package): the faster level-9 deflate of
# the DCRASTER images.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_LIBRARY deflate REQUIRED)
mark_as_advanced(LIBDEFLATE_INCLUDE_DIR LIBDEFLATE_LIBRARY)
add_library(Libdeflate::Libdeflate UNKNOWN IMPORTED)
set_target_properties(Libdeflate::Libdeflate PROPERTIES
  IMPORTED_LOCATION "${LIBDEFLATE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LIBDEFLATE_INCLUDE_DIR}")
find_package(Threads REQUIRED)
find_package(TIFF REQUIRED)
find_package(FreeImage REQUIRED)
# The CUPS spooler backend is built where libcups is installed, the CUPS road (raster filter,
# backend, PPDs) where libcupsimage is too.
find_package(Cups)
find_library(CUPSIMAGE_LIBRARY cupsimage)
mark_as_advanced(CUPSIMAGE_LIBRARY)
find_program(TQ_PPDC ppdc)
set(TQ_HAVE_CUPS_RASTER OFF)
if(CUPS_FOUND AND CUPSIMAGE_LIBRARY)
  add_library(Cups::Image UNKNOWN IMPORTED)
  set_target_properties(Cups::Image PROPERTIES
    IMPORTED_LOCATION "${CUPSIMAGE_LIBRARY}"
    INTERFACE_LINK_LIBRARIES Cups::Cups)
  set(TQ_HAVE_CUPS_RASTER ON)
else()
  message(STATUS "libcups or libcupsimage not found: the CUPS filter and backend are not built")
endif()
# The CUPS programs the road's tests run, and the folders cupsd takes filters and backends
# (serverbin) and PPD models (datadir/model) from.
find_program(TQ_CUPSTESTPPD cupstestppd)
find_program(TQ_CUPSD cupsd PATHS /usr/sbin)
find_program(TQ_CUPS_CONFIG cups-config)
set(serverbin /usr/lib/cups)
set(datadir /usr/share/cups)
if(TQ_CUPS_CONFIG)
  execute_process(COMMAND ${TQ_CUPS_CONFIG} --serverbin OUTPUT_VARIABLE serverbin OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${TQ_CUPS_CONFIG} --datadir OUTPUT_VARIABLE datadir OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(TQ_CUPS_SERVERBIN ${serverbin} CACHE PATH "CUPS's folder of filters and backends")
set(TQ_CUPS_DATADIR ${datadir} CACHE PATH "CUPS's data folder (PPD models in model/)")
# udev reads its rules from its own folder, whatever the prefix.
set(TQ_UDEV_RULES_DIR /usr/lib/udev/rules.d CACHE PATH "udev's folder of device rules")

if(TQ_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
  set(CMAKE_AUTOMOC ON)
  set(CMAKE_AUTORCC ON)
endif()
if(TQ_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TQ_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# The printer application is built where PAPPL and poppler-cpp (its PDF documents) are
# installed: PkgConfig::PAPPL, PkgConfig::POPPLER_CPP.
find_package(PkgConfig)
set(TQ_HAVE_PAPPL OFF)
if(PkgConfig_FOUND)
  pkg_check_modules(PAPPL IMPORTED_TARGET pappl)
  pkg_check_modules(POPPLER_CPP IMPORTED_TARGET poppler-cpp)
endif()
if(PAPPL_FOUND AND POPPLER_CPP_FOUND)
  set(TQ_HAVE_PAPPL ON)
else()
  message(STATUS "PAPPL or poppler-cpp not found: the printer application is not built")
endif()
