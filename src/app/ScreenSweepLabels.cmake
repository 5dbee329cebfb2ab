# Read by ctest after the app tests are discovered: the screen sweep's cases
# also carry the label "sweep", so that a run can pick them (ctest -L sweep)
# or leave them out (ctest -LE sweep).
foreach(test IN LISTS zx_app_tests_TESTS)
  if(test MATCHES "ScreenSweep[A-Za-z]*Test\\.")
    set_tests_properties("${test}" PROPERTIES LABELS "app;sweep")
  endif()
endforeach()
