# cmake -DSOURCE=<file> -DDESTINATION=<file> -P CopyIfAbsent.cmake
# Puts the shipped settings file beside the program unless one is there already: the user may
# have changed the signature or the passwords, and a rebuild must never undo that.
if(NOT EXISTS "${DESTINATION}")
    get_filename_component(destination_dir "${DESTINATION}" DIRECTORY)
    file(MAKE_DIRECTORY "${destination_dir}")
    file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
    message(STATUS "Wrote ${DESTINATION}")
endif()
