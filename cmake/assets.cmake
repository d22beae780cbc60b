# The generated part of the asset folder: the fonts, copied from Debian's fonts-dejavu-core (installed by
# scripts/install-deps.sh), and index.json, the list of every asset. Both are written into assets/ itself
# (and kept out of git), so the desktop game run from the source tree, `cmake --install` and the page's
# packed files all carry them, and nothing is read from the system's font folder at run time.
set(WEBFLING_ASSETS ${CMAKE_SOURCE_DIR}/assets)
set(WEBFLING_FONT_SOURCE /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu fonts are copied from")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${WEBFLING_FONT_SOURCE}/${font})
    message(FATAL_ERROR "${WEBFLING_FONT_SOURCE}/${font} is missing: install fonts-dejavu-core "
                        "(scripts/install-deps.sh does)")
  endif()
  configure_file(${WEBFLING_FONT_SOURCE}/${font} ${WEBFLING_ASSETS}/fonts/${font} COPYONLY)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DASSETS=${WEBFLING_ASSETS} -P ${CMAKE_SOURCE_DIR}/cmake/asset_index.cmake)
# Again on every build, so a level added since configuring is listed.
add_custom_target(webfling_asset_index ALL
  COMMAND ${CMAKE_COMMAND} -DASSETS=${WEBFLING_ASSETS} -P ${CMAKE_SOURCE_DIR}/cmake/asset_index.cmake
  COMMENT "Listing the assets in assets/index.json" VERBATIM)
