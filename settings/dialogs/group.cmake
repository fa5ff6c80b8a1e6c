# The group dialogs: the items of a sub group side by side, and the invoice type dialog with
# the page-length measurement.
target_sources(tq_settings_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GroupRoads.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupRoads.h
  ${CMAKE_CURRENT_LIST_DIR}/GroupDialogParts.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupDialogParts.h
  ${CMAKE_CURRENT_LIST_DIR}/SetGroupItem.cpp ${CMAKE_CURRENT_LIST_DIR}/SetGroupItem.h
  ${CMAKE_CURRENT_LIST_DIR}/InvoiceTypeSetGroup.cpp ${CMAKE_CURRENT_LIST_DIR}/InvoiceTypeSetGroup.h)

tq_add_gtest(settings_group_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SetGroupItemTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/InvoiceTypeSetGroupTest.cpp
  LIBS tq_settings_dialogs tq_settings_dialogs_fakes)

# The same dialogs on the program's own roads against a virtual printer.
if(TARGET settings_group_tests)
  target_sources(settings_group_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/GroupDialogsOnVirtualPrinterTest.cpp)
  target_link_libraries(settings_group_tests PRIVATE tq_fake_printer tq_platform_spooler)
  target_include_directories(settings_group_tests PRIVATE
    ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/settings/link/tests)
  add_dependencies(settings_group_tests TQP_RW tq-vprinter)
endif()
