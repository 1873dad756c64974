# The installed tree (cmake --install, and the .deb made from it by cpack -G DEB):
#   bin/                     quenderlock, quenderlock-cli, scourmill
#   <libdir>/quenderlock/    our shared libraries, the swap-wiping helper and the swap switch
#                            run through pkexec (lib/quenderlock;
#                            lib/<multiarch>/quenderlock under /usr, where Debian keeps private
#                            libraries: nothing there needs ldconfig, so removal leaves no trace)
#   share/quenderlock/       win32.sfx, sounds, skins, help, program.dat
#   share/applications, share/mime, share/icons   desktop entry, .drp type, icons
#   share/polkit-1/actions   the swap switch's polkit action
#   lib/systemd/user, /etc/xdg/autostart          the companion eraser's unit and autostart entry
# Programs find their libraries through RPATH $ORIGIN/../<libdir>/quenderlock and their data in
# ../share/quenderlock (see varn32/shipped_data.h).
include(GNUInstallDirs)
set(QL_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quenderlock)
set(QL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quenderlock)

set(ql_installed_programs quenderlock quenderlock-cli scourmill varn32shextupd quenderlock-shellext quenderlock-shelldlg)
foreach(program ${ql_installed_programs})
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${QL_INSTALL_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Libraries beside each other ($ORIGIN), helpers run from the library folder.
foreach(library varn32cipher varn32 varn32qt varn32ctrl varn32skin varn32kbhook varn32keygrab shquenderlock)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${QL_INSTALL_LIBDIR})
  endif()
endforeach()
if(TARGET quenderlock-swapwipe)
  install(TARGETS quenderlock-swapwipe RUNTIME DESTINATION ${QL_INSTALL_LIBDIR})
endif()
# The swap switch's privileged step for administrators who are not root, and its polkit action.
if(TARGET quenderlock-swapswitch)
  install(TARGETS quenderlock-swapswitch RUNTIME DESTINATION ${QL_INSTALL_LIBDIR})
  install(FILES ${QL_OUTPUT_DIR}/org.quenderlock.swapswitch.policy DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)
endif()

if(QL_BUILD_SFX)
  install(FILES ${QL_OUTPUT_DIR}/win32.sfx DESTINATION ${QL_INSTALL_DATADIR})
endif()
foreach(folder ogg skins help)
  install(DIRECTORY ${QL_OUTPUT_DIR}/${folder} DESTINATION ${QL_INSTALL_DATADIR} OPTIONAL)
endforeach()
install(FILES ${QL_OUTPUT_DIR}/program.dat DESTINATION ${QL_INSTALL_DATADIR} OPTIONAL)

# Manual pages, compressed as Debian keeps them, and the package's documentation.
set(ql_man_pages)
foreach(page quenderlock quenderlock-cli scourmill)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/resources/man/${page}.1 ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/man/${page}.1
    VERBATIM)
  list(APPEND ql_man_pages ${compressed})
endforeach()
set(ql_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${ql_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${ql_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  VERBATIM)
add_custom_target(quenderlock_docs ALL DEPENDS ${ql_man_pages} ${ql_changelog})
install(FILES ${ql_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${ql_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quenderlock)

# The Debian package.
set(CPACK_PACKAGE_NAME quenderlock)
string(REPLACE " " "~" CPACK_DEBIAN_PACKAGE_VERSION "${QL_VERSION_TEXT}")
set(CPACK_PACKAGE_VENDOR "Quenderlock")
set(CPACK_PACKAGE_CONTACT "Quenderlock developers <developers@quenderlock.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Encrypts and decrypts files by dropping them on a small window")
set(CPACK_PACKAGE_DESCRIPTION "Drop files and folders on Quenderlock's small window and type a password:
every plain file becomes an encrypted .drp file and every .drp file is
decrypted back. AES, Twofish, CAST-256 or Serpent; self-extracting programs
for Windows; folders encrypted when the program ends or the session closes;
a file-manager menu, skins, a tray icon and a hotkey. quenderlock-cli does the
same without a desktop, and the companion scourmill overwrites originals
before removing them.")
# Symbols are not shipped; Debian's checks refuse unstripped programs.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# pkexec runs the swap switch for administrators who are not root.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec)
# The swap-wiping unit is made by the program's switch, not shipped: removing the package
# takes it away too.
# The companion's autostart entry lies in /etc and is the administrator's to change: a conffile,
# removed by a purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/prerm ${PROJECT_SOURCE_DIR}/cmake/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
