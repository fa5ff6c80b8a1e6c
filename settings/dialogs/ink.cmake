# The ink dialogs: print-head alignment, ink drying time, page count and ink.
target_sources(tq_settings_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InkSetRoads.cpp ${CMAKE_CURRENT_LIST_DIR}/InkSetRoads.h
  ${CMAKE_CURRENT_LIST_DIR}/InkSetScale.cpp ${CMAKE_CURRENT_LIST_DIR}/InkSetScale.h
  ${CMAKE_CURRENT_LIST_DIR}/InkSet.cpp ${CMAKE_CURRENT_LIST_DIR}/InkSet.h
  ${CMAKE_CURRENT_LIST_DIR}/InkDry.cpp ${CMAKE_CURRENT_LIST_DIR}/InkDry.h
  ${CMAKE_CURRENT_LIST_DIR}/Inquiry.cpp ${CMAKE_CURRENT_LIST_DIR}/Inquiry.h)
target_link_libraries(tq_settings_dialogs PUBLIC tq_platform_system)

tq_add_gtest(settings_ink_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/InkSetTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/InkDryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/InquiryTest.cpp
  LIBS tq_settings_dialogs tq_settings_dialogs_fakes tq_resources_pictures Qt6::Test)
if(TARGET settings_ink_tests)
  # The dialogs on their own roads against a virtual printer.
  target_sources(settings_ink_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/InkDialogsOnVirtualPrinterTest.cpp)
  target_link_libraries(settings_ink_tests PRIVATE tq_fake_printer tq_platform_spooler)
  target_include_directories(settings_ink_tests PRIVATE ${CMAKE_SOURCE_DIR}/settings/link/tests ${CMAKE_SOURCE_DIR}/tests)
  add_dependencies(settings_ink_tests TQP_RW tq-vprinter)
endif()
