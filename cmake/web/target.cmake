# The browser build of the executable: webfling.js + webfling.wasm, the packed assets (webfling.data,
# with the fonts and index.json that cmake/assets.cmake put into assets/),
# and our own page, all in WEBFLING_WEB_OUT.
set(WEBFLING_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page and its files go")
target_sources(webfling_platform PRIVATE ${CMAKE_SOURCE_DIR}/cmake/web/stb_impl.cpp)
set_target_properties(webfling PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEBFLING_WEB_OUT})

# Memory grows with the level; the simulators keep to frame time on the main thread (no threads, so
# no cross-origin isolation is needed to serve the page).
target_link_options(webfling PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString']"
  # SDL's audio calls back into the wasm through dynCall (named in a file: a '$' does not survive the
  # build tool's quoting).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library_funcs.json
  -sINVOKE_RUN=0
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *.md")
set_property(TARGET webfling APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/browser/index.html)
add_custom_command(TARGET webfling POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/browser/index.html
          ${CMAKE_SOURCE_DIR}/browser/webfling-page.js ${WEBFLING_WEB_OUT}/)
