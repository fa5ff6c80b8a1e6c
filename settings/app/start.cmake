# Program start: command line, program-wide values, per-printer paths, the local options file,
# the single-copy lock and the start sequence of TQPrinterSettings.

# Everything of the start that needs no widgets.
add_library(tq_settings_program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine.h
  ${CMAKE_CURRENT_LIST_DIR}/DriverSettingsFile.cpp ${CMAKE_CURRENT_LIST_DIR}/DriverSettingsFile.h
  ${CMAKE_CURRENT_LIST_DIR}/IniOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/IniOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/LanguageSchemeOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/LanguageSchemeOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowLock.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowLock.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramPaths.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramPaths.h)
target_include_directories(tq_settings_program PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tq_settings_program PUBLIC
  Qt6::Core tq_settings_usb tq_settings_language tq_platform_spooler tq_platform_profile tq_platform_system tq_platform_debug)

# The start sequence and its windows, in the program itself.
target_sources(TQPrinterSettings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProgramStart.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramStart.h
  ${CMAKE_CURRENT_LIST_DIR}/RaiseRequest.cpp ${CMAKE_CURRENT_LIST_DIR}/RaiseRequest.h
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutBox.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowOpen.h ${CMAKE_CURRENT_LIST_DIR}/ItemDialogsOpen.h)
target_link_libraries(TQPrinterSettings PRIVATE tq_settings_program tq_settings_menu)
if(TARGET tq_settings_exchange)
  target_link_libraries(TQPrinterSettings PRIVATE tq_settings_exchange)
endif()

tq_add_gtest(settings_start_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StartCoreTest.cpp
  LIBS tq_settings_program)
