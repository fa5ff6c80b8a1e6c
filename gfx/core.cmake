# Graphics module core: device, entry points, options, document processors, page store, log.
# The page renderings (tq_gfx_pass, tq_gfx_dcraster) are linked when their fragments exist.
find_library(TQ_FREEIMAGE_LIBRARY freeimage REQUIRED)
find_path(TQ_FREEIMAGE_INCLUDE FreeImage.h REQUIRED)

add_library(tq_gfx_core STATIC
  JobParams.h JobParams.cpp PageImage.h PageImage.cpp
  OptionMap.h OptionMap.cpp JobOptions.h JobOptions.cpp
  GfxLog.h GfxLog.cpp PrivateFile.h PrivateFile.cpp DumpPattern.h DumpPattern.cpp
  StoredPage.h StoredPage.cpp
  DocumentProcess.h DocumentProcess.cpp
  DocumentProcessInk1.h DocumentProcessInk1.cpp DocumentProcessInk1Render.cpp
  DocumentProcessInk2.h DocumentProcessInk2.cpp DocumentProcessInk2Render.cpp
  DocumentProcessInk3.h DocumentProcessInk3.cpp DocumentProcessInk3Render.cpp
  ThreadProcessorTable.h ThreadProcessorTable.cpp
  PrivateDevmode.h PrivateDevmode.cpp Resolution.h Resolution.cpp OptionText.h OptionText.cpp
  PrinterDevice.h PrinterDevice.cpp DriverEntry.h DriverEntry.cpp)
target_include_directories(tq_gfx_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${TQ_FREEIMAGE_INCLUDE})
target_link_libraries(tq_gfx_core PUBLIC
  tq_platform_engine ${TQ_FREEIMAGE_LIBRARY} ZLIB::ZLIB Threads::Threads
  $<TARGET_NAME_IF_EXISTS:tq_gfx_pass> $<TARGET_NAME_IF_EXISTS:tq_gfx_dcraster>)
target_link_libraries(tq_gfx_core PUBLIC ${CMAKE_DL_LIBS})

# libtqinkgfx.so: only DrvEnableDriver and DrvQueryDriverInfo leave the module.
add_library(tqinkgfx SHARED ModuleMain.cpp)
target_link_libraries(tqinkgfx PRIVATE tq_gfx_core)
set_target_properties(tqinkgfx PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(tqinkgfx PRIVATE -Wl,--exclude-libs,ALL)
# Every symbol resolved at link time, except under clang's sanitizers, whose runtime only the
# host executable carries.
if(NOT TQ_FUZZ)
  target_link_options(tqinkgfx PRIVATE -Wl,--no-undefined)
endif()

tq_add_gtest(gfx_core_tests
  SOURCES tests/core/OptionsTest.cpp tests/core/DeviceTest.cpp tests/core/PageOrderTest.cpp
          tests/core/HostTest.cpp tests/core/TraceTest.cpp tests/core/TempFilesTest.cpp
  LIBS tq_gfx_core tq_platform_engine_host)
if(TARGET gfx_core_tests)
  add_dependencies(gfx_core_tests tqinkgfx)
endif()
