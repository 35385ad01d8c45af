# cmake --install and the .deb: the two programs (and the command line's PDF module), the menu entry with its icon, and the module
# table as shipped, read-only under share/ledestimate. An installed program copies that table
# into each user's own data folder on its first start (src/places). The settings file is not
# installed: without one, the compiled-in defaults apply, and set-password writes the user's own.

install(TARGETS ledestimate ledestimate-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# ledestimate-cli's PDF writer, loaded only for a PDF; the program finds it by the same relative
# path from its own folder (src/cli/CMakeLists.txt).
install(TARGETS ledestimate-quote-pdf ledestimate-plan-picture
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ledestimate)

# Written afresh from the seed rows, never the Varno.dat in bin/, which may hold a developer's
# edits.
set(shipped_table_folder ${CMAKE_BINARY_DIR}/shipped)
set(shipped_table ${shipped_table_folder}/Varno.dat)
add_custom_command(OUTPUT ${shipped_table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shipped_table_folder}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${shipped_table}
    COMMAND make_varno ${LEDESTIMATE_SEED_SQL} ${shipped_table}
    DEPENDS make_varno ${LEDESTIMATE_SEED_SQL}
    COMMENT "Module table as shipped"
    VERBATIM)
add_custom_target(shipped_table ALL DEPENDS ${shipped_table})
install(FILES ${shipped_table}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ledestimate
    PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

install(FILES ${PROJECT_SOURCE_DIR}/data/ledestimate.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LEDESTIMATE_ICON_FOLDER} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The .deb. Shared-library scanning finds Qt's libraries but not what Qt loads by name at run
# time: the SQLite and PostgreSQL drivers (Varno.dat, and a team's shared catalogue), the
# Chinese fonts and Qt's own Chinese texts. Every further Qt SQL driver or plugin the program
# loads by name belongs in this list too.
set(LEDESTIMATE_DEB_DEPENDS libqt6sql6-sqlite libqt6sql6-psql fonts-noto-cjk
    qt6-translations-l10n)
list(JOIN LEDESTIMATE_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledestimate)
set(CPACK_PACKAGE_VENDOR "ledestimate")
set(CPACK_PACKAGE_CONTACT "ledestimate maintainers <ledestimate@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LED display screen estimating, with a Chinese interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Works out the layout, power, cables, control cards and edging of an LED display screen "
    "from a table of module parameters, in a window and on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
