# The item setting dialog with its ink maintenance guide, and the hand-over of start mode 1.
set(tq_setitem_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(tq_settings_dialogs PRIVATE
  ${tq_setitem_dir}/SetItem.cpp ${tq_setitem_dir}/SetItem.h
  ${tq_setitem_dir}/SetItemInk.cpp
  ${tq_setitem_dir}/SetItemRoads.cpp ${tq_setitem_dir}/SetItemRoads.h
  ${tq_setitem_dir}/InkGuide.cpp ${tq_setitem_dir}/InkGuide.h
  ${tq_setitem_dir}/NozzleCheckFiles.cpp ${tq_setitem_dir}/NozzleCheckFiles.h
  ${tq_setitem_dir}/ItemDialogsOpen.cpp)
target_link_libraries(tq_settings_dialogs PUBLIC tq_platform_system tq_resources_pictures)
if(TARGET tq_resources_nozzle)
  target_link_libraries(tq_settings_dialogs PUBLIC tq_resources_nozzle)
endif()

target_sources(tq_settings_dialogs PRIVATE ${tq_setitem_dir}/SetItemGroupDialogs.cpp)

tq_add_gtest(settings_setitem_tests QT
  SOURCES ${tq_setitem_dir}/tests/SetItemTest.cpp ${tq_setitem_dir}/tests/InkGuideTest.cpp
          ${tq_setitem_dir}/tests/SetItemHandOverTest.cpp
  LIBS tq_settings_dialogs tq_settings_dialogs_fakes tq_platform_spooler)

# The dialog on the program's own roads against a virtual printer; the printer and the port
# library are built after the settings program, so the link is made at the end.
function(tq_setitem_virtual_printer_tests)
  if(TARGET tq-vprinter AND TARGET TQP_RW)
    tq_add_gtest(settings_setitem_vprinter_tests QT
      SOURCES ${CMAKE_SOURCE_DIR}/settings/dialogs/tests/SetItemOnVirtualPrinterTest.cpp
      LIBS tq_settings_dialogs tq_settings_dialogs_fakes tq_platform_spooler tq_fake_printer
        tq_vprinter_headpass)
    target_include_directories(settings_setitem_vprinter_tests PRIVATE
      ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/settings/link/tests ${CMAKE_SOURCE_DIR}/settings/dialogs/tests)
    add_dependencies(settings_setitem_vprinter_tests TQP_RW tq-vprinter)
  endif()
endfunction()
if(TQ_BUILD_TESTS)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tq_setitem_virtual_printer_tests)
endif()
