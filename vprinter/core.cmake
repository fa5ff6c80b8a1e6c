# The virtual printer core: link endpoint, firmware, state and the print spool.
# Engine libraries (headpass.cmake, dcraster.cmake) are included before this file; they may link
# tq_vprinter_engine_api for PrintEngine.h.
add_library(tq_vprinter_engine_api INTERFACE)
target_include_directories(tq_vprinter_engine_api INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
