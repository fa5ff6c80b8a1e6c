# The main window of the settings program and its hand-over from the program start.
add_library(tq_settings_mainview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainView2.cpp ${CMAKE_CURRENT_LIST_DIR}/MainView2.h
  ${CMAKE_CURRENT_LIST_DIR}/MainView2Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/MainView2Printer.h)
target_include_directories(tq_settings_mainview PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tq_settings_mainview PUBLIC
  tq_settings_dialogs tq_settings_program tq_settings_exchange tq_settings_spooler
  tq_settings_language tq_resources_pictures tq_platform_ui tq_platform_spooler tq_platform_debug
  Qt6::Widgets)

target_sources(TQPrinterSettings PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MainView2Open.cpp)
target_link_libraries(TQPrinterSettings PRIVATE tq_settings_mainview)

tq_add_gtest(settings_mainview_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MainView2Test.cpp
  LIBS tq_settings_mainview tq_settings_dialogs_fakes)

# A picture of the main window for the documentation (docs/make-screenshot).
add_executable(tq-mainview-shot ${CMAKE_CURRENT_LIST_DIR}/MainView2Shot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainView2Open.cpp)
target_link_libraries(tq-mainview-shot PRIVATE tq_settings_mainview)

# Start mode 100 opens the local scheme named by the options file beside the program; the
# build puts both there, with the options' defaults, so the mode has a menu to show.
set(tq_local_options "[Settings]\nLocalPorts=LPT1  COM1  _USB\nDefaultScheme=Scheme\\ZT-408_Settings.Dat\n")
file(GENERATE OUTPUT $<TARGET_FILE_DIR:TQPrinterSettings>/TQPrinterSettings.ini CONTENT "${tq_local_options}")
add_custom_command(TARGET TQPrinterSettings POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:TQPrinterSettings>/Scheme
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${CMAKE_SOURCE_DIR}/settings/resources/models/ZT-408_Settings.Dat
          $<TARGET_FILE_DIR:TQPrinterSettings>/Scheme/ZT-408_Settings.Dat
  VERBATIM)
if(TARGET settings_mainview_tests)
  target_include_directories(settings_mainview_tests PRIVATE ${CMAKE_SOURCE_DIR}/settings/dialogs/tests)
endif()
