# Run by `cmake --install` after every other install rule: refreshes the
# desktop database (applications/mimeinfo.cache, which maps the entry's URL
# scheme to it) and the hicolor icon cache of the prefix, when the install
# goes straight into it (no DESTDIR). A machine without the tools is told so
# and the install goes on: the files are in place either way.
# Set by the caller: zx_datadir (as GNUInstallDirs gives it).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "DESTDIR is set: the desktop database and the icon cache are left to the target system")
  return()
endif()
if(IS_ABSOLUTE "${zx_datadir}")
  set(datadir "${zx_datadir}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${zx_datadir}")
endif()

function(zx_refresh what tool)
  # A variable of the tool's own: find_program keeps the first answer.
  find_program(zx_found_${tool} ${tool})
  set(found "${zx_found_${tool}}")
  if(NOT found)
    message(STATUS "Not refreshed: ${what} (${tool} is not installed)")
    return()
  endif()
  execute_process(COMMAND ${found} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(status EQUAL 0)
    message(STATUS "Refreshed: ${what}")
  else()
    message(WARNING "${tool} failed (${status}): ${error}")
  endif()
endfunction()

zx_refresh("the desktop database" update-desktop-database -q "${datadir}/applications")
# -t: a prefix of the user's own may hold no index.theme of its own.
zx_refresh("the icon cache" gtk-update-icon-cache -q -t -f "${datadir}/icons/hicolor")
