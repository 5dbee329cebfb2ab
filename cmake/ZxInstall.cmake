# What `cmake --install build [--prefix PREFIX]` puts where: the application
# and the widget programs in bin/, their images, layouts and sounds in
# share/zephyrixclock/ (where the programs look first when they run from
# PREFIX/bin), and the desktop's files: the entry with its launcher actions,
# the icon, the search provider, the D-Bus service that starts the
# application for them, and the software centre's description.
set(zx_desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
set(zx_id com.tessaly.ZephyrixClock)
# The entry and the description as installed: with every catalogue's texts.
set(zx_translated ${PROJECT_BINARY_DIR}/desktop)
file(GLOB zx_desktop_catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/i18n/*.po)
add_custom_command(
  OUTPUT ${zx_translated}/${zx_id}.desktop ${zx_translated}/${zx_id}.metainfo.xml
  COMMAND ${CMAKE_COMMAND} -DCATALOGS=${PROJECT_SOURCE_DIR}/assets/i18n -DTEMPLATES=${zx_desktop}
          -DOUT=${zx_translated} -DID=${zx_id} -P ${PROJECT_SOURCE_DIR}/cmake/ZxTranslateDesktop.cmake
  DEPENDS ${zx_desktop}/${zx_id}.desktop ${zx_desktop}/${zx_id}.metainfo.xml ${zx_desktop_catalogs}
          ${PROJECT_SOURCE_DIR}/cmake/ZxTranslateDesktop.cmake
  COMMENT "Translating the desktop entry and the metainfo from assets/i18n")
add_custom_target(zx_desktop_translations ALL
  DEPENDS ${zx_translated}/${zx_id}.desktop ${zx_translated}/${zx_id}.metainfo.xml)

install(TARGETS zephyrixclock zephyrixwidget zephyrixfcwidget zephyrixnowwidget
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/images ${PROJECT_SOURCE_DIR}/assets/layouts
  ${PROJECT_SOURCE_DIR}/assets/sounds DESTINATION ${CMAKE_INSTALL_DATADIR}/zephyrixclock)
# The window's own icon.
install(FILES ${zx_desktop}/${zx_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/zephyrixclock/desktop)

install(CODE "
  set(zx_from \"${zx_desktop}\")
  set(zx_translated \"${zx_translated}\")
  set(zx_bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(zx_datadir \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/ZxInstallEntries.cmake\")")
install(FILES ${zx_desktop}/${zx_id}.search-provider.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/search-providers)
install(FILES ${zx_translated}/${zx_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Last: a desktop reads the entry's URL scheme from the desktop database and
# the icons from the theme's cache, so an install into a live prefix
# refreshes both (a staged install, with DESTDIR, leaves that to the
# package's own scripts on the target system).
install(CODE "
  set(zx_datadir \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/ZxInstallCaches.cmake\")")

if(ZX_BUILD_TESTS)
  add_test(NAME install.IntoATemporaryPrefix
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-install.sh ${PROJECT_BINARY_DIR} $<TARGET_FILE:zx-sample-service>
            ${PROJECT_VERSION})
  set_tests_properties(install.IntoATemporaryPrefix PROPERTIES ENVIRONMENT "ZX_TEST=1" TIMEOUT 120 LABELS programs)
endif()
