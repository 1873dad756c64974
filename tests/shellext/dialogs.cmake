# The windows of the file-manager commands as widget tests (offscreen), and the launcher end to
# end on an X server of its own.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
ql_add_widget_test(shellext_dialogs_tests SOURCES dialogs_test.cpp create_sfx_file_test.cpp
  LIBS shelldlg quenderlock_create_sfx varn32shext_switch sfx_test_support)
target_compile_definitions(shellext_dialogs_tests PRIVATE QL_BUILD_BIN_DIR="${QL_OUTPUT_DIR}")
add_dependencies(shellext_dialogs_tests quenderlock-cli win32_sfx)

# The launcher, the dialogs program and the registration tool under Xvfb, with wine.
add_test(NAME shellext.launcher_end_to_end
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/launcher_end_to_end.sh ${QL_OUTPUT_DIR})
set_tests_properties(shellext.launcher_end_to_end PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
add_dependencies(shellext_dialogs_tests quenderlock-shelldlg quenderlock-shellext varn32shextupd shquenderlock)
