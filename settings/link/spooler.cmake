# Spooler paths of the settings program: the session channel, "TimeData", raw jobs, port
# files, the USB printer listing and port lists, and the printer's port query.
if(TQ_BUILD_GUI)
  add_library(tq_settings_spooler STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SessionChannel.cpp ${CMAKE_CURRENT_LIST_DIR}/SessionChannel.h
    ${CMAKE_CURRENT_LIST_DIR}/RawJobs.cpp ${CMAKE_CURRENT_LIST_DIR}/RawJobs.h
    ${CMAKE_CURRENT_LIST_DIR}/PortFile.cpp ${CMAKE_CURRENT_LIST_DIR}/PortFile.h
    ${CMAKE_CURRENT_LIST_DIR}/UsbPrinterList.cpp ${CMAKE_CURRENT_LIST_DIR}/UsbPrinterList.h
    ${CMAKE_CURRENT_LIST_DIR}/LocalPortList.cpp ${CMAKE_CURRENT_LIST_DIR}/LocalPortList.h
    ${CMAKE_CURRENT_LIST_DIR}/QueryPrinterPort.cpp ${CMAKE_CURRENT_LIST_DIR}/QueryPrinterPort.h)
  target_include_directories(tq_settings_spooler PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tq_settings_spooler PUBLIC
    tq_settings_usb tq_platform_spooler tq_platform_session tq_platform_device tq_platform_debug Qt6::Core)
endif()

if(TQ_BUILD_GUI AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/SpoolerPathsTest.cpp)
  tq_add_gtest(settings_spooler_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SpoolerPathsTest.cpp
    LIBS tq_settings_spooler tq_fake_printer)
  if(TARGET settings_spooler_tests)
    add_dependencies(settings_spooler_tests TQP_RW)
  endif()
endif()
