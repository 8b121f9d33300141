# The generators the build runs on the build machine (tools/). A cross build, such as the
# web page's, has no compiler for this machine: it takes them from a native build folder
# given as KORVANE_HOST_TOOLS, which exports them.
# The sound files korvane_make_sounds writes, by name: what the program plays
# (resources/sounds.h names the same).
set(KORVANE_SOUND_NAMES
  kvrn_pop.wav kvrn_woopop.wav kvrn_end.wav kvrn_highscore.wav kvrn_undo.wav default.wav)

# Synthesises the sound files into DIR at build time; OUT names them for a target's DEPENDS.
function(korvane_sound_files dir out)
  list(TRANSFORM KORVANE_SOUND_NAMES PREPEND ${dir}/ OUTPUT_VARIABLE files)
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND korvane_make_sounds ${dir}
    DEPENDS korvane_make_sounds
    COMMENT "Synthesising the sound files"
    VERBATIM)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS ${KORVANE_HOST_TOOLS}/korvane_generators.cmake)
    message(FATAL_ERROR "A cross build needs -DKORVANE_HOST_TOOLS=<a native build folder that has been built>")
  endif()
  include(${KORVANE_HOST_TOOLS}/korvane_generators.cmake)
  return()
endif()

pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_executable(korvane_make_font ${CMAKE_CURRENT_LIST_DIR}/make_font.cpp)
target_link_libraries(korvane_make_font PRIVATE PkgConfig::FREETYPE)

add_executable(korvane_make_sounds ${CMAKE_CURRENT_LIST_DIR}/make_sounds.cpp
  ${CMAKE_SOURCE_DIR}/resources/sounds.cpp)
target_include_directories(korvane_make_sounds PRIVATE ${CMAKE_SOURCE_DIR})

export(TARGETS korvane_make_font korvane_make_sounds FILE ${CMAKE_BINARY_DIR}/korvane_generators.cmake)
