# The group dialogs: the items of a sub group side by side, and the invoice type dialog with
# the page-length measurement.
target_sources(tq_settings_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GroupRoads.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupRoads.h
  ${CMAKE_CURRENT_LIST_DIR}/GroupLists.cpp ${CMAKE_CURRENT_LIST_DIR}/GroupLists.h
  ${CMAKE_CURRENT_LIST_DIR}/SetGroupItem.cpp ${CMAKE_CURRENT_LIST_DIR}/SetGroupItem.h
  ${CMAKE_CURRENT_LIST_DIR}/InvoiceTypeSetGroup.cpp ${CMAKE_CURRENT_LIST_DIR}/InvoiceTypeSetGroup.h)

tq_add_gtest(settings_group_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SetGroupItemTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/InvoiceTypeSetGroupTest.cpp
  LIBS tq_settings_dialogs)
