# Shared test helpers: temporary folders, byte builders, writers of classic
# files, the scripted test server. The tests and the benchmarks both build on
# them, so a build with the benchmarks and without the tests makes them too.
#
# They come in one library per layer they need (ovira_testsupport_<piece>),
# each linking its layer's library and the pieces below it, so that a test
# binary of a low layer neither waits for nor links a higher one: a data
# test builds plataforma and data, not gfx, game or the interface.
# ovira_testsupport holds every piece, for the benchmarks and fuzz replays.
# A new helper joins the data piece unless it is named below.
if(NOT TARGET ovira_testsupport)
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE ovira_support_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  # The test binaries' own main (tests/support/test_main.cpp) is no helper.
  list(FILTER ovira_support_sources EXCLUDE REGEX "/tests/support/test_main\\.cpp$")
  # Pieces, lowest first, with the helpers each holds and what each links.
  set(ovira_support_pieces base data net gfx game ui demo updater)
  set(ovira_support_base_names captured_stream child_processes env_guard full_disk heap_counter
      loopback_listener nginx_server program_run temp_dir fake_transport)
  set(ovira_support_net_names scripted_server scripted_server_frames server_frames test_world)
  set(ovira_support_gfx_names fake_gl gl_context gfx_checks test_glow_table)
  set(ovira_support_game_names game_rig)
  set(ovira_support_ui_names ui_screen)
  set(ovira_support_demo_names ui_rig)
  set(ovira_support_updater_names update_scenario test_publication)
  set(ovira_support_base_links ovira_plataforma ovira_file_writers_base GTest::gtest GTest::gmock ZLIB::ZLIB)
  set(ovira_support_data_links ovira_testsupport_base ovira_data ovira_file_writers_data)
  set(ovira_support_net_links ovira_testsupport_data ovira_net ovira_file_writers_net)
  set(ovira_support_gfx_links ovira_testsupport_data ovira_gfx ovira_file_writers_gfx)
  set(ovira_support_game_links ovira_testsupport_net ovira_testsupport_gfx ovira_game)
  set(ovira_support_ui_links ovira_testsupport_gfx ovira_ui)
  set(ovira_support_demo_links ovira_testsupport_game ovira_testsupport_ui ovira_demo)
  set(ovira_support_updater_links ovira_testsupport_base ovira_updater)

  ovira_sort_sources(ovira_support data PIECES ${ovira_support_pieces} SOURCES ${ovira_support_sources})

  add_library(ovira_testsupport INTERFACE)
  foreach(piece IN LISTS ovira_support_pieces)
    set(target ovira_testsupport_${piece})
    add_library(${target} STATIC ${ovira_support_${piece}_sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${target} PUBLIC ${ovira_support_${piece}_links})
    target_link_libraries(ovira_testsupport INTERFACE ${target})
  endforeach()
  # The fuzz replays and benchmarks that use the helpers may reach any layer.
  target_link_libraries(ovira_testsupport INTERFACE ovira_all)
endif()
