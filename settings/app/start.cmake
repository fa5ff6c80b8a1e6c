# Program start: command line, program-wide values, per-printer paths, the local options file,
# the single-copy lock and the start sequence of TQPrinterSettings.

# The spooler questions about the program's printer; QtCore only, for the core as well.
add_library(tq_settings_printer_query STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PrinterQuery.cpp ${CMAKE_CURRENT_LIST_DIR}/PrinterQuery.h)
target_include_directories(tq_settings_printer_query PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tq_settings_printer_query PUBLIC Qt6::Core tq_platform_spooler)
