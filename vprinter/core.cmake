# The virtual printer core: link endpoint, firmware, state and the print spool.
# Engine libraries (headpass.cmake, dcraster.cmake) are included before this file; they link
# tq_vprinter_engine_api for PrintEngine.h and list themselves in the global property
# TQ_VPRINTER_ENGINES as "target:registrationFunction" (see PrintEngine.h).
add_library(tq_vprinter_engine_api INTERFACE)
target_include_directories(tq_vprinter_engine_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})

# Registration calls of the engines listed in this build.
get_property(tq_engines GLOBAL PROPERTY TQ_VPRINTER_ENGINES)
set(TQ_ENGINE_DECLARATIONS "")
set(TQ_ENGINE_CALLS "")
set(TQ_ENGINE_TARGETS "")
foreach(entry IN LISTS tq_engines)
  string(REPLACE ":" ";" parts "${entry}")
  list(LENGTH parts n)
  if(NOT n EQUAL 2)
    message(WARNING "TQ_VPRINTER_ENGINES entry '${entry}' is not target:function")
    continue()
  endif()
  list(GET parts 0 engine_target)
  list(GET parts 1 engine_function)
  if(TARGET ${engine_target})
    string(APPEND TQ_ENGINE_DECLARATIONS "void ${engine_function}(EngineRegistry& registry);\n")
    string(APPEND TQ_ENGINE_CALLS "    ${engine_function}(registry);\n")
    list(APPEND TQ_ENGINE_TARGETS ${engine_target})
  endif()
endforeach()
configure_file(print/BuiltEngines.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/BuiltEngines.cpp @ONLY)

add_library(tq_vprinter STATIC
  firmware/Firmware.cpp
  firmware/FrameParser.cpp
  firmware/HandlerTable.cpp
  firmware/MenuReply.cpp
  firmware/ValueCodec.cpp
  state/HexText.cpp
  state/PrinterMenu.cpp
  state/PrinterState.cpp
  link/Endpoint.cpp
  link/Faults.cpp
  link/LinkFrame.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/BuiltEngines.cpp
  print/JobSpool.cpp
  print/PngWriter.cpp
  Reply.h
  VirtualPrinter.cpp
  CommandLine.cpp)
target_include_directories(tq_vprinter PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
set_property(SOURCE CommandLine.cpp APPEND PROPERTY COMPILE_DEFINITIONS TQ_VERSION="${PROJECT_VERSION}")
target_link_libraries(tq_vprinter
  PUBLIC tq_vprinter_engine_api tq_platform_profile tq_platform_debug ZLIB::ZLIB)
foreach(entry IN LISTS TQ_ENGINE_TARGETS)
  target_link_libraries(tq_vprinter PRIVATE $<TARGET_NAME_IF_EXISTS:${entry}>)
endforeach()

add_executable(tq-vprinter main.cpp)
target_link_libraries(tq-vprinter PRIVATE tq_vprinter Threads::Threads)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
  add_subdirectory(tests)
endif()
