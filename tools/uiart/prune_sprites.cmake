# Removes sprites of the output folder whose SVG source is gone, so a deleted sprite is not packed.
# Run as: cmake -DSPRITE_DIR=<dir> -DKEEP_LIST=<file with one "name.png" / "name.sprite" a line> -P prune_sprites.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${KEEP_LIST}" keep)
file(GLOB present RELATIVE "${SPRITE_DIR}" "${SPRITE_DIR}/*.png" "${SPRITE_DIR}/*.sprite" "${SPRITE_DIR}/*.tmp")
foreach(f IN LISTS present)
  if(NOT f IN_LIST keep)
    message(STATUS "UI sprites: removing stale ${f}")
    file(REMOVE "${SPRITE_DIR}/${f}")
  endif()
endforeach()
