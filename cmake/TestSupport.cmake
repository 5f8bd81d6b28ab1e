# Shared test helpers: temporary folders, byte builders, writers of classic
# files, the scripted test server. They may use any layer. The tests and the
# benchmarks both build on them, so a build with the benchmarks and without
# the tests makes them too.
if(NOT TARGET ovira_testsupport)
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE ovira_support_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(ovira_testsupport STATIC ${ovira_support_sources})
  target_include_directories(ovira_testsupport PUBLIC "${CMAKE_SOURCE_DIR}/tests")
  # The writers of classic files live in tools/support (ovira_file_writers);
  # zlib is the independent reference the CRC-32 tests check against.
  target_link_libraries(ovira_testsupport PUBLIC ovira_all ovira_file_writers GTest::gtest GTest::gmock ZLIB::ZLIB)
endif()
