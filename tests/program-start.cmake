# TQPrinterSettings run for real on a local spool folder with a virtual printer.
if(TQ_BUILD_GUI AND TARGET tq-vprinter AND TARGET TQPrinterSettings)
  tq_add_gtest(program_start_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_start_test.cpp ${CMAKE_CURRENT_LIST_DIR}/program_start_support.h
    LIBS tq_settings_program tq_fake_printer ZLIB::ZLIB)
  if(TARGET program_start_tests)
    target_include_directories(program_start_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/device/tests)
    add_dependencies(program_start_tests TQPrinterSettings TQP_RW tq-vprinter)
  endif()
endif()
