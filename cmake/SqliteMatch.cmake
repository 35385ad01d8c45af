# The store steps statements through SQLite's own interface on the handle Qt's SQLite driver
# opened. That is sound only when the driver plugin and the store use one and the same
# libsqlite3: two copies would each keep their own state for the one handle. Checked at
# configure time, by the libraries the dynamic loader would pick for each.
function(ledestimate_check_same_sqlite)
    find_package(SQLite3 REQUIRED)
    set(plugin "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/sqldrivers/libqsqlite.so")
    if(NOT EXISTS "${plugin}")
        message(FATAL_ERROR "Qt's SQLite driver ${plugin} is missing "
                            "(Debian package libqt6sql6-sqlite)")
    endif()
    find_program(LDD ldd REQUIRED)
    execute_process(COMMAND ${LDD} ${plugin} OUTPUT_VARIABLE linked RESULT_VARIABLE failed)
    string(REGEX MATCH "libsqlite3[^ ]* => ([^ ]+)" found "${linked}")
    if(failed OR NOT found)
        message(FATAL_ERROR "Qt's SQLite driver ${plugin} does not link a shared libsqlite3: "
                            "the store cannot share its handle")
    endif()
    file(REAL_PATH "${CMAKE_MATCH_1}" plugin_sqlite)
    file(REAL_PATH "${SQLite3_LIBRARIES}" store_sqlite)
    if(NOT plugin_sqlite STREQUAL store_sqlite)
        message(FATAL_ERROR "Qt's SQLite driver uses ${plugin_sqlite}, the store would link "
                            "${store_sqlite}: both must use the same libsqlite3")
    endif()
    message(STATUS "Qt's SQLite driver and the store share ${store_sqlite}")
endfunction()
