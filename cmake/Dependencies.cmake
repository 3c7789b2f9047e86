# Every third-party library comes from the distribution's packages.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET ogg vorbis vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# The display asks the X server itself whether a window manager runs.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# Only the art tool draws with Cairo, at build time; the game never links it.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)

if(MQ_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MQ_BENCH)
  find_package(benchmark REQUIRED)
  # The compositing benchmark draws its scene with pixman beside the renderer.
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
