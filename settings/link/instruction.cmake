# Instruction text: readers, writers, search and the instruction set.
if(TQ_BUILD_GUI)
  add_library(tq_settings_instruction STATIC
    ${CMAKE_CURRENT_LIST_DIR}/InstructionText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstructionText.h
    ${CMAKE_CURRENT_LIST_DIR}/Instructions.h)
  target_include_directories(tq_settings_instruction PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tq_settings_instruction PUBLIC Qt6::Core)
endif()

if(TQ_BUILD_GUI)
  tq_add_gtest(settings_instruction_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/InstructionTextTest.cpp
    LIBS tq_settings_instruction Qt6::Core)
endif()
