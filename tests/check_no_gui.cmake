# Fails when the headless program links any GUI part of Qt.
execute_process(COMMAND ldd ${TARGET_FILE} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${TARGET_FILE}")
endif()
if(libs MATCHES "libQt6(Widgets|Gui)")
  message(FATAL_ERROR "corvane-cli links a GUI library:\n${libs}")
endif()
message(STATUS "corvane-cli links no GUI library")
