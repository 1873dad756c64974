# The windows of the file-manager commands as widget tests (offscreen), and the launcher end to
# end on an X server of its own.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
ql_add_widget_test(shellext_dialogs_tests SOURCES dialogs_test.cpp LIBS shelldlg sfx_test_support)
add_dependencies(shellext_dialogs_tests quenderlock-cli win32_sfx)
