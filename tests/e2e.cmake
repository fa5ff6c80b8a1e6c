# The user's roads end to end: the settings program's windows in the test process and the
# programs as child processes, on a local spool folder with a tq-vprinter process as printer.
if(TQ_BUILD_GUI AND TARGET tq_settings_mainview AND TARGET TQPrinterSettings AND TARGET tq-vprinter
   AND TARGET tq_vprinter_headpass AND TARGET tqink-render AND TARGET tqinkgfx AND TARGET tq-prnview)
  tq_add_gtest(e2e_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_clerk_test.cpp ${CMAKE_CURRENT_LIST_DIR}/e2e_print_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/e2e_support.h
    LIBS tq_settings_mainview tq_fake_printer tq_vprinter_headpass ${TQ_RENDER_FREEIMAGE})
  if(TARGET e2e_tests)
    target_include_directories(e2e_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
      ${CMAKE_SOURCE_DIR}/settings/link/tests ${CMAKE_SOURCE_DIR}/settings/dialogs/tests)
    add_dependencies(e2e_tests TQPrinterSettings TQP_RW tq-vprinter tqink-render tqinkgfx tq-prnview)
  endif()
endif()
