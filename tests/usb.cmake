# The settings program's USB road against the virtual printer: port library, USB printer port,
# read/write worker, and a tq-vprinter process as the printer.
if(TQ_BUILD_GUI AND TARGET tq-vprinter AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/usb_worker_test.cpp)
  tq_add_gtest(usb_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/usb_port_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/usb_worker_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/usb_VirtualPrinter.h
    LIBS tq_settings_usb tq_fake_printer ZLIB::ZLIB)
  if(TARGET usb_tests)
    target_include_directories(usb_tests PRIVATE ${PROJECT_SOURCE_DIR}/settings/link/tests)
    add_dependencies(usb_tests TQP_RW tq-vprinter)
  endif()
endif()
