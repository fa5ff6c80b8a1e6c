# The settings program's exchanges against a running virtual printer on a local spool folder.
if(TQ_BUILD_GUI AND TARGET tq-vprinter AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/settings_vprinter_exchange_test.cpp)
  tq_add_gtest(settings_vprinter_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_vprinter_exchange_test.cpp
    LIBS tq_settings_exchange tq_fake_printer)
  if(TARGET settings_vprinter_tests)
    add_dependencies(settings_vprinter_tests TQP_RW tq-vprinter)
    target_include_directories(settings_vprinter_tests PRIVATE ${CMAKE_SOURCE_DIR}/settings/link/tests)
  endif()
endif()
