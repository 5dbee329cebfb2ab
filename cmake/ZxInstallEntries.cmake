# Run by `cmake --install` (the prefix is known only then): the desktop entry
# and the D-Bus service file, each starting the program of this install by its
# full path, whether or not PREFIX/bin is on the desktop's PATH.
# Set by the caller: zx_from (the source folder), zx_translated (the build's
# folder of the translated entry), zx_bindir and zx_datadir (as GNUInstallDirs
# gives them, relative to the prefix or absolute).
foreach(folder IN ITEMS bindir datadir)
  if(IS_ABSOLUTE "${zx_${folder}}")
    set(${folder} "${zx_${folder}}")
  else()
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${zx_${folder}}")
  endif()
endforeach()
set(program "${bindir}/zephyrixclock")

function(zx_install_starting_the_program from file folder)
  file(READ "${from}/${file}" text)
  # TryExec first: "Exec=" is also the end of "TryExec=".
  string(REPLACE "TryExec=zephyrixclock" "TryExec=${program}" text "${text}")
  string(REPLACE "Exec=zephyrixclock" "Exec=\"${program}\"" text "${text}")
  set(target "$ENV{DESTDIR}${datadir}/${folder}")
  file(MAKE_DIRECTORY "${target}")
  message(STATUS "Installing: ${target}/${file}")
  file(WRITE "${target}/${file}" "${text}")
endfunction()

zx_install_starting_the_program("${zx_translated}" com.tessaly.ZephyrixClock.desktop applications)
zx_install_starting_the_program("${zx_from}" com.tessaly.ZephyrixClock.service dbus-1/services)
