# utf8proc for a cross build, where the build machine's libutf8proc-dev does not fit: Debian's
# own source of the version bookworm packages (2.8.0), downloaded at configure time and built
# here as a static library with the cross compiler. The tarball's SHA-256 is the one Debian's
# signed .dsc gives; a download that does not match it stops the configure.
# Defines the target velmorin_utf8proc.
include(FetchContent)
set(VELMORIN_UTF8PROC_URL
    http://deb.debian.org/debian/pool/main/u/utf8proc/utf8proc_2.8.0.orig.tar.gz
    CACHE STRING "utf8proc source tarball for cross builds")
set(VELMORIN_UTF8PROC_SHA256 a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc)

FetchContent_Declare(utf8proc
  URL ${VELMORIN_UTF8PROC_URL}
  URL_HASH SHA256=${VELMORIN_UTF8PROC_SHA256}
  DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
FetchContent_GetProperties(utf8proc)
if(NOT utf8proc_POPULATED)
  # Populated only, not added: its own CMakeLists.txt would install and build what we need not.
  FetchContent_Populate(utf8proc)
endif()
if(NOT EXISTS ${utf8proc_SOURCE_DIR}/utf8proc.c)
  message(FATAL_ERROR "utf8proc: no utf8proc.c in ${utf8proc_SOURCE_DIR} (from ${VELMORIN_UTF8PROC_URL})")
endif()

enable_language(C)
# utf8proc.c includes utf8proc_data.c, the Unicode tables.
add_library(velmorin_utf8proc STATIC ${utf8proc_SOURCE_DIR}/utf8proc.c)
set_target_properties(velmorin_utf8proc PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
# SYSTEM: its header's warnings are not ours.
target_include_directories(velmorin_utf8proc SYSTEM PUBLIC ${utf8proc_SOURCE_DIR})
# Linked in, not imported from a DLL; UTF8PROC_EXPORTS as utf8proc's own build defines it.
target_compile_definitions(velmorin_utf8proc PUBLIC UTF8PROC_STATIC PRIVATE UTF8PROC_EXPORTS)
