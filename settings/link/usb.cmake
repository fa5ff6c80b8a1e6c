# USB printer port and read/write worker, and the binding of the USB port library.
if(TQ_BUILD_GUI)
  add_library(tq_settings_usb STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ProgramValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramValues.h
    ${CMAKE_CURRENT_LIST_DIR}/RWPrinter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RWPrinter.h
    ${CMAKE_CURRENT_LIST_DIR}/TqprwLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TqprwLibrary.h
    ${CMAKE_CURRENT_LIST_DIR}/UsbPrinterPort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UsbPrinterPort.h)
  target_include_directories(tq_settings_usb PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tq_settings_usb PUBLIC
    tq_settings_instruction tq_settings_menu tq_tqprw_api tq_platform_device tq_platform_profile
    tq_platform_debug Qt6::Core ${CMAKE_DL_LIBS})
endif()

if(TQ_BUILD_GUI AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/RWPrinterTest.cpp)
  tq_add_gtest(settings_usb_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/UsbPrinterPortTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/RWPrinterTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/WorkerExchange.h
    LIBS tq_settings_usb tq_fake_printer)
  if(TARGET settings_usb_tests)
    add_dependencies(settings_usb_tests TQP_RW)
  endif()
endif()
