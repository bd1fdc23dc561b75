# One static library per source folder. Sources are picked up by glob so that
# adding a unit to a folder needs no edit here.
function(vz_folder_library target)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
endfunction()

# One test executable per test file: tests/<folder>/test_<name>.cpp becomes
# target test_<folder>_<name>. A helper main sets up Qt and an isolated
# settings folder for every test.
function(vz_add_test_folder folder)
  cmake_parse_arguments(ARG "GUI" "" "LINK" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    string(REGEX REPLACE "^test_" "" _name ${_name})
    set(_target test_${folder}_${_name})
    add_executable(${_target} ${_src})
    if(ARG_GUI)
      target_link_libraries(${_target} PRIVATE vz_test_main_gui)
    else()
      target_link_libraries(${_target} PRIVATE vz_test_main_core)
    endif()
    target_link_libraries(${_target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    gtest_discover_tests(${_target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${VZ_TEST_ENVIRONMENT}")
  endforeach()
endfunction()
