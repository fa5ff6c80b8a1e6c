# Pictures of the dialogs a clerk uses, for the documentation (docs/make-dialog-shots).
add_executable(tq-dialog-shot ${CMAKE_CURRENT_LIST_DIR}/DialogShot.cpp)
target_link_libraries(tq-dialog-shot PRIVATE
  tq_settings_dialogs tq_settings_program tq_settings_language tq_platform_ui)
