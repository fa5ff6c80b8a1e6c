# The command-line conventions every tool keeps: --help, --version and refusals.
if(TARGET tqink-render AND TARGET tq-prnview AND TARGET tq-vprinter AND TARGET TQPrinterSettings)
  tq_add_gtest(tools_command_line_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tools_command_line_test.cpp)
  if(TARGET tools_command_line_tests)
    add_dependencies(tools_command_line_tests tqink-render tq-prnview tq-vprinter TQPrinterSettings)
  endif()
endif()
