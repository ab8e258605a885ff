# The content build: packs the source assets (assets/BundleRes) and generated content
# (${PROJECT_BINARY_DIR}/generated/BundleRes) into scrambled bundles plus the resource map in
# ${PROJECT_BINARY_DIR}/app/Bundle/, next to the executable, and copies assets/Scenes/ beside them.
# Source assets are packed after generated ones, so a file in assets/ replaces a generated file of the
# same path. assets/cased/ holds the files whose names differ only in case from others in assets/.
#
# Content generators register their targets in the global property SF_GENERATED_TARGETS:
#   set_property(GLOBAL APPEND PROPERTY SF_GENERATED_TARGETS my_generator)
# and, so the packer runs again when their output changes, list the files they write (or a stamp file they
# touch) in the target property SF_GENERATED_OUTPUTS:
#   set_property(TARGET my_generator PROPERTY SF_GENERATED_OUTPUTS "${PROJECT_BINARY_DIR}/generated/x.stamp")
# Included at the end of the top-level CMakeLists.txt, once every generator target exists.

if(SF_HOST_BUILD_DIR)
  add_custom_target(content ALL)
  add_dependencies(content host_content)
  return()
endif()

file(GLOB_RECURSE sf_content_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
file(GLOB_RECURSE sf_content_generated CONFIGURE_DEPENDS "${PROJECT_BINARY_DIR}/generated/BundleRes/*")
get_property(sf_generators GLOBAL PROPERTY SF_GENERATED_TARGETS)
set(sf_generator_outputs "")
foreach(generator IN LISTS sf_generators)
  get_target_property(outputs ${generator} SF_GENERATED_OUTPUTS)
  if(outputs)
    list(APPEND sf_generator_outputs ${outputs})
  endif()
endforeach()

# The list of packed files, rewritten only when it changes: removing an asset packs again too.
string(REPLACE ";" "\n" sf_content_list "${sf_content_sources};${sf_content_generated}")
set(sf_content_listing "${PROJECT_BINARY_DIR}/content_sources.txt")
file(CONFIGURE OUTPUT "${sf_content_listing}" CONTENT "${sf_content_list}\n" @ONLY)

set(sf_content_stamp "${PROJECT_BINARY_DIR}/content.stamp")
add_custom_command(OUTPUT "${sf_content_stamp}"
  COMMAND serpentforge-bundle pack --out "${PROJECT_BINARY_DIR}/app"
          --input "${PROJECT_BINARY_DIR}/generated" --input "${PROJECT_SOURCE_DIR}/assets"
          --input "${PROJECT_SOURCE_DIR}/assets/cased"
  COMMAND ${CMAKE_COMMAND} -E touch "${sf_content_stamp}"
  DEPENDS serpentforge-bundle "${sf_content_listing}" ${sf_content_sources} ${sf_content_generated} ${sf_generator_outputs}
          ${sf_generators}
  COMMENT "Packing content bundles"
  VERBATIM)
add_custom_target(content ALL DEPENDS "${sf_content_stamp}")
# The app's scene copy writes the same Scenes/ folder; one after the other, never both at once.
if(TARGET scenes)
  add_dependencies(content scenes)
endif()
