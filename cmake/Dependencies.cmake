# Boost, GoogleTest, libarchive over zlib, nlohmann-json and g3log for the two builds.

if(WIN32)
  # Debian ships no mingw Boost: the header-only parts come from the host's headers (through a
  # folder that holds only a link to them) and ProgramOptions is compiled from its sources.
  set(boost_include "${DIAGNOSTICAPP_DEPS}/boost-include")
  file(GLOB boost_po_sources "${DIAGNOSTICAPP_DEPS}/boost-program-options/src/*.cpp")
  if(NOT boost_po_sources OR NOT EXISTS "${boost_include}/boost")
    message(FATAL_ERROR "Boost.ProgramOptions sources missing: run scripts/setup.sh first")
  endif()
  add_library(boost_headers INTERFACE)
  target_include_directories(boost_headers SYSTEM INTERFACE "${boost_include}")
  target_compile_definitions(boost_headers INTERFACE BOOST_ALL_NO_LIB)
  add_library(boost_program_options STATIC ${boost_po_sources})
  target_link_libraries(boost_program_options PUBLIC boost_headers)
  target_compile_options(boost_program_options PRIVATE -w)
  add_library(Boost::headers ALIAS boost_headers)
  add_library(Boost::program_options ALIAS boost_program_options)

  # zlib from Debian's mingw package, linked statically so that the exe imports no zlib1.dll.
  find_library(zlib_static NAMES libz.a REQUIRED)

  # libarchive with the bzip2 and liblzma it needs, static archives that scripts/setup.sh built
  # from Debian's sources (Debian ships none of them for mingw), over the zlib above; hardened,
  # they call libssp. Each archive comes before the ones it calls. Without LIBARCHIVE_STATIC its
  # header declares the functions as imported from a DLL.
  set(archive_prefix "${DIAGNOSTICAPP_DEPS}/mingw-archive")
  if(NOT EXISTS "${archive_prefix}/lib/libarchive.a")
    message(FATAL_ERROR "libarchive for mingw missing: run scripts/setup.sh first")
  endif()
  add_library(LibArchive::LibArchive STATIC IMPORTED)
  set_target_properties(
    LibArchive::LibArchive
    PROPERTIES IMPORTED_LOCATION "${archive_prefix}/lib/libarchive.a"
               INTERFACE_INCLUDE_DIRECTORIES "${archive_prefix}/include"
               INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${archive_prefix}/include"
               INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
               INTERFACE_LINK_LIBRARIES
               "${archive_prefix}/lib/libbz2.a;${archive_prefix}/lib/liblzma.a;${zlib_static};ssp")

  # nlohmann-json is header-only: the host's headers, through a folder that holds only a link to
  # them, as for Boost.
  set(nlohmann_include "${DIAGNOSTICAPP_DEPS}/nlohmann-include")
  if(NOT EXISTS "${nlohmann_include}/nlohmann/json.hpp")
    message(FATAL_ERROR "nlohmann-json missing (Debian's nlohmann-json3-dev): run scripts/setup.sh first")
  endif()
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE "${nlohmann_include}")
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

  # GoogleTest from Debian's sources, built with the same compiler.
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
  if(DIAGNOSTICAPP_STATIC_READER)
    # Debian's static archives: Boost's, and libarchive's with those of the libraries that the
    # parts the reader uses call (its zip reader takes zstd). Nettle, which decrypts encrypted
    # entries, is LGPL like the C library: both stay shared, so that a user can replace them.
    set(Boost_USE_STATIC_LIBS ON)
    find_library(LibArchive_LIBRARY NAMES libarchive.a REQUIRED)
    set(archive_needs "")
    foreach(library zstd lzma bz2 z)
      find_library(static_${library} NAMES lib${library}.a REQUIRED)
      list(APPEND archive_needs "${static_${library}}")
    endforeach()
    find_library(shared_nettle NAMES libnettle.so REQUIRED)
    list(APPEND archive_needs "${shared_nettle}")
  endif()
  find_package(Boost 1.74 REQUIRED COMPONENTS program_options)
  find_package(GTest REQUIRED)
  find_package(Threads REQUIRED)
  find_package(LibArchive)
  if(NOT LibArchive_FOUND)
    message(FATAL_ERROR "libarchive missing (Debian's libarchive-dev): run scripts/setup.sh first")
  endif()
  find_package(nlohmann_json 3.11)
  if(NOT nlohmann_json_FOUND)
    message(FATAL_ERROR "nlohmann-json missing (Debian's nlohmann-json3-dev): run scripts/setup.sh first")
  endif()
  if(DIAGNOSTICAPP_STATIC_READER)
    set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                                                              "${archive_needs}")
  endif()
endif()

# An installed g3log in place of the stand-in: found here, at the top, so that its imported target
# is visible to every folder that links it.
if(DIAGNOSTICAPP_USE_INSTALLED_G3LOG)
  find_package(g3log CONFIG REQUIRED)
endif()
