# The browser build's backends: the wasm libraries scripts/web/deps.sh builds from Debian's source
# packages (WEBFLING_WEB_PREFIX), emscripten's own GL/EGL, and the header-only libraries of the host.
if(NOT WEBFLING_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DWEBFLING_WEB_PREFIX=<wasm libraries> (make web sets it)")
endif()
set(prefix ${WEBFLING_WEB_PREFIX})

add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only libraries come from the host's packages, each through a folder that holds only it, so no
# other host header can shadow the toolchain's own.
set(hostinc ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${hostinc})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${hostinc}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${hostinc}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(webfling::glm INTERFACE IMPORTED)
target_include_directories(webfling::glm SYSTEM INTERFACE ${hostinc})
target_compile_definitions(webfling::glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

add_library(webfling::json INTERFACE IMPORTED)
target_include_directories(webfling::json SYSTEM INTERFACE ${hostinc})

add_library(webfling::sdl INTERFACE IMPORTED)
# Not a system folder: it must come before the toolchain's own older SDL headers.
target_include_directories(webfling::sdl INTERFACE ${prefix}/include/SDL2)
target_link_libraries(webfling::sdl INTERFACE ${prefix}/lib/libSDL2_ttf.a ${prefix}/lib/libfreetype.a
  ${prefix}/lib/libSDL2.a)

add_library(webfling::gles INTERFACE IMPORTED)

add_library(webfling::bullet INTERFACE IMPORTED)
target_include_directories(webfling::bullet SYSTEM INTERFACE ${prefix}/include/bullet)
target_link_libraries(webfling::bullet INTERFACE ${prefix}/lib/libBulletDynamics.a
  ${prefix}/lib/libBulletCollision.a ${prefix}/lib/libLinearMath.a)

add_library(webfling::sqlite INTERFACE IMPORTED)
target_include_directories(webfling::sqlite SYSTEM INTERFACE ${prefix}/include)
target_link_libraries(webfling::sqlite INTERFACE ${prefix}/lib/libsqlite3.a)

add_library(webfling::stb INTERFACE IMPORTED)
target_include_directories(webfling::stb SYSTEM INTERFACE ${hostinc}/stb)

# Every source sees the library gaps filled; exceptions are caught as on the desktop.
add_compile_options(-fexceptions -msimd128 -Wno-deprecated-experimental-coroutine "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/compat/webfling_compat.h")
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/compat)
add_link_options(-fexceptions)
