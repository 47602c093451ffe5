# Installation and packages: `cmake --install`, and `cpack` for a .deb (Linux) or a .zip
# (Windows).
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME dicefeeder)
set(CPACK_PACKAGE_VENDOR "the dicefeeder developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "enters prepared dice rolls into GNU Backgammon's dice dialog")
set(CPACK_PACKAGE_CONTACT "dicefeeder maintainers <maintainers@users.noreply.c-seed-ac87d441.example>")

if(WIN32)
  # One folder: the program, the README as text, and an example dice file beside it, where
  # the program looks for it when started from Explorer.
  install(TARGETS dicefeeder RUNTIME DESTINATION .)
  # The README for Windows users and the example, with the CR LF line ends every Notepad shows.
  foreach(text README.txt dicefile.txt)
    file(READ ${CMAKE_SOURCE_DIR}/docs/${text} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_BINARY_DIR}/crlf/${text} "${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/${text})
    install(FILES ${CMAKE_BINARY_DIR}/crlf/${text} DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  # The .exe without its debugging sections (the build folder keeps them).
  set(CPACK_STRIP_FILES ON)
else()
  install(TARGETS dicefeeder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Man pages and the changelog are installed compressed, as Debian has them.
  set(gzipped ${CMAKE_BINARY_DIR}/gzipped)
  foreach(file dicefeeder.1 changelog)
    add_custom_command(
      OUTPUT ${gzipped}/${file}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${gzipped}
      COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/${file} > ${gzipped}/${file}.gz
      DEPENDS docs/${file})
  endforeach()
  add_custom_target(gzipped_docs ALL DEPENDS ${gzipped}/dicefeeder.1.gz ${gzipped}/changelog.gz)
  install(FILES ${gzipped}/dicefeeder.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES docs/copyright ${gzipped}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/dicefeeder)
  install(FILES docs/dicefile.txt DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/dicefeeder/examples)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # libc6, libxcb1, libxcb-xtest0, libxcb-shm0, libxcb-image0, libxcb-util1
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Each time the window titled GNU Backgammon - Dice opens, dicefeeder takes the\n\
next number of dicefile.txt in its working directory (or the next roll of a\n\
match record, game by game), clicks the roll's cell of the dialog's dice grid\n\
and puts the pointer back, as soon as the dialog has drawn itself. The opening\n\
roll is entered as written, so either player can win it.")
endif()
include(CPack)
