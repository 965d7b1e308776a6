# Shared settings for every target of the project.
function(zvr_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# zvr_library(name SOURCES ... LIBS ...): a static library with src/ on its include path.
# Core libraries link Qt Core (plus Network and SerialPort for the bus) and never widgets.
function(zvr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  zvr_defaults(${name})
  if("Qt6::Widgets" IN_LIST ARG_LIBS)
    zvr_pch_use(${name} zvr_pch_widgets)
  else()
    zvr_pch_use(${name} zvr_pch_core)
  endif()
endfunction()

# zvr_test(name [UI] SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
# UI tests get a QApplication on the offscreen platform; the others a QCoreApplication.
# OWN_MAIN: the sources bring their main (a widget test on a screen of its own).
function(zvr_test name)
  cmake_parse_arguments(ARG "UI;OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE zvr_test_support ${ARG_LIBS})
  elseif(ARG_UI)
    target_link_libraries(${name} PRIVATE zvr_test_main_ui zvr_test_support ${ARG_LIBS})
    zvr_pch_use(${name} zvr_pch_test_ui)
  else()
    target_link_libraries(${name} PRIVATE zvr_test_main zvr_test_support ${ARG_LIBS})
    zvr_pch_use(${name} zvr_pch_test)
  endif()
  zvr_defaults(${name})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZVR_NO_SYSTEM_ACTIONS=1;ZVR_LOOPBACK_ONLY=1"
    DISCOVERY_TIMEOUT 60)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ZvrPch.cmake)
