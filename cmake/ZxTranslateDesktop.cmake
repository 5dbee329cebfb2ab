# cmake -DCATALOGS=DIR -DTEMPLATES=DIR -DOUT=DIR -DID=ID -P ZxTranslateDesktop.cmake
# Writes the desktop entry and the software centre's description with every
# language's texts, taken from the program's own catalogues (assets/i18n) by
# msgfmt: one set of translations for the program and for the desktop.
# msgfmt's bulk mode reads the languages from a LINGUAS file beside the
# catalogues, which the source folder does not keep: the catalogues are
# copied beside one made here.
find_program(msgfmt msgfmt REQUIRED)
set(po "${OUT}/po")
file(REMOVE_RECURSE "${po}")
file(MAKE_DIRECTORY "${po}")
file(GLOB catalogs "${CATALOGS}/*.po")
# The program's codes where the desktop's locale names differ: the Chinese
# catalogue is in the Traditional script, Taiwan's (as "zh" a zh_CN user
# would get it), and Norwegian is written in Bokmål.
set(desktop_zh zh_TW)
set(desktop_no nb)
set(languages "")
foreach(catalog IN LISTS catalogs)
  get_filename_component(language "${catalog}" NAME_WE)
  if(DEFINED desktop_${language})
    set(language ${desktop_${language}})
  endif()
  configure_file("${catalog}" "${po}/${language}.po" COPYONLY)
  string(APPEND languages "${language}\n")
endforeach()
file(WRITE "${po}/LINGUAS" "${languages}")

function(zx_msgfmt)
  execute_process(COMMAND ${msgfmt} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "msgfmt ${ARGN} failed: ${error}")
  endif()
endfunction()

# In every group (the launcher actions' names too). A keyword given replaces
# msgfmt's own list, so its defaults are named beside GeoClue's reason.
zx_msgfmt(--desktop --keyword=Name --keyword=GenericName --keyword=Comment --keyword=Keywords
  --keyword=X-Geoclue-Reason --template "${TEMPLATES}/${ID}.desktop" -d "${po}"
  -o "${OUT}/${ID}.desktop")
zx_msgfmt(--xml --template "${TEMPLATES}/${ID}.metainfo.xml" -d "${po}" -o "${OUT}/${ID}.metainfo.xml")
