# Helpers that keep each folder's CMakeLists short: a folder's sources are
# globbed, so adding a file never means editing a shared list.

# ovira_library(<folder> [DEPS targets...])
# Builds src/<folder>/*.cpp (and sub-folders) into the static library
# ovira_<folder>. A folder without sources yet becomes an interface library.
function(ovira_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${folder}/*.c")
  list(FILTER sources EXCLUDE REGEX "/src/app/main/")
  set(target ovira_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src" "${OVIRA_GENERATED_DIR}")
    target_include_directories(${target} SYSTEM PUBLIC "${STB_INCLUDE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(OVIRA_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OVIRA_UNITY_BATCH})
    endif()
    if(OVIRA_SANITIZE AND OVIRA_LIBS_O0 AND NOT folder IN_LIST OVIRA_LIBS_KEEP_O1)
      target_compile_options(${target} PRIVATE -O0)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src" "${OVIRA_GENERATED_DIR}")
    target_include_directories(${target} SYSTEM INTERFACE "${STB_INCLUDE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ovira_sort_sources(<prefix> <default piece> PIECES pieces... SOURCES files...)
# Sorts sources into pieces by file name: a source whose name (without
# folder and extension) is in the list <prefix>_<piece>_names goes to that
# piece, any other to the default one. Sets <prefix>_<piece>_sources for
# every piece in the caller's scope.
function(ovira_sort_sources prefix default)
  cmake_parse_arguments(ARG "" "" "PIECES;SOURCES" ${ARGN})
  foreach(piece IN LISTS ARG_PIECES)
    set(sorted_${piece} "")
  endforeach()
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    set(piece ${default})
    foreach(candidate IN LISTS ARG_PIECES)
      if(name IN_LIST ${prefix}_${candidate}_names)
        set(piece ${candidate})
      endif()
    endforeach()
    list(APPEND sorted_${piece} "${source}")
  endforeach()
  foreach(piece IN LISTS ARG_PIECES)
    set(${prefix}_${piece}_sources "${sorted_${piece}}" PARENT_SCOPE)
  endforeach()
endfunction()
