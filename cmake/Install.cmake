# Installing like any Linux program (cmake --install build --prefix PREFIX):
#   bin/Fennick, lib/libGridlet.so (found through Fennick's RPATH $ORIGIN/../lib),
#   share/verbeno/ the read-only data (the program looks there when nothing lies beside it),
#   share/applications/verbeno.desktop and the icon in the hicolor theme for desktop menus.
include(GNUInstallDirs)

set_target_properties(Fennick PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS Fennick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Gridlet LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(_verbeno_data ${CMAKE_INSTALL_DATADIR}/verbeno)
install(FILES ${VERBENO_BIN_DIR}/speech.dat ${VERBENO_BIN_DIR}/metaindex.dat
              ${VERBENO_BIN_DIR}/metadata.dat
        DESTINATION ${_verbeno_data})
install(FILES ${VERBENO_BIN_DIR}/help/index.htm DESTINATION ${_verbeno_data}/help)
install(FILES ${CMAKE_SOURCE_DIR}/ui/icons/verbeno.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)

# The desktop entry names the installed program by its full path, which is known only once
# the prefix is: it is written at install time.
install(CODE "
  set(FENNICK_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Fennick\")
  set(_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/verbeno.desktop\")
  message(STATUS \"Installing: \${_entry}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/verbeno.desktop.in\" \"\${_entry}\" @ONLY)
")
