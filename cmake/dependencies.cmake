# Every backend library the build uses, each behind one imported target.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(Bullet REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
find_package(nlohmann_json 3 REQUIRED)

add_library(webfling::glm INTERFACE IMPORTED)
target_compile_definitions(webfling::glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

add_library(webfling::json INTERFACE IMPORTED)
target_link_libraries(webfling::json INTERFACE nlohmann_json::nlohmann_json)

add_library(webfling::sdl INTERFACE IMPORTED)
target_link_libraries(webfling::sdl INTERFACE SDL2::SDL2 PkgConfig::SDL2TTF)

add_library(webfling::gles INTERFACE IMPORTED)
target_link_libraries(webfling::gles INTERFACE PkgConfig::GLES)

add_library(webfling::bullet INTERFACE IMPORTED)
target_include_directories(webfling::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS} /usr/include/bullet)
target_link_libraries(webfling::bullet INTERFACE ${BULLET_LIBRARIES})

add_library(webfling::sqlite INTERFACE IMPORTED)
target_link_libraries(webfling::sqlite INTERFACE SQLite::SQLite3)

add_library(webfling::stb INTERFACE IMPORTED)
target_include_directories(webfling::stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(webfling::stb INTERFACE stb)
