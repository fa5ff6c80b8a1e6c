# The printer exchanges of the menu model: value reads and their decoding, the values file,
# the menu download. A library of their own, since they reach the worker and the spooler
# paths, which themselves build on the menu model.
if(NOT TQ_BUILD_GUI)
  return()
endif()

find_package(ZLIB REQUIRED)
add_library(tq_settings_exchange STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SchemeOptions2Exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValuesFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ValuesFile.h
  ${CMAKE_CURRENT_LIST_DIR}/MenuDownload.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuDownload.h)
target_include_directories(tq_settings_exchange PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tq_settings_exchange PUBLIC
  tq_settings_menu tq_settings_usb tq_settings_spooler tq_settings_language tq_platform_ui_core
  tq_platform_profile tq_platform_system tq_platform_debug ZLIB::ZLIB Qt6::Core)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/ExchangeTest.cpp)
  tq_add_gtest(settings_exchange_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ExchangeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/MenuDownloadTest.cpp
    LIBS tq_settings_exchange)
endif()
