# The product version with the commit of the sources, e.g. "1.0.0+1a2b3c4", as the macro
# DIAGNOSTICAPP_PRODUCT_VERSION of version_with_commit.h: the tool's and the reader's version
# resources and the reader's --version take it from there. Linking product_version gives its
# folder and has the header written (cmake/BuildCommit.cmake) before the target is compiled. Not
# named product_version.h, which older builds wrote beside the tool's resource script, where the
# resource compiler would find it first.
set(DIAGNOSTICAPP_PRODUCT_VERSION_H "${CMAKE_BINARY_DIR}/product_version/version_with_commit.h")
add_custom_target(product_version_header
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${DIAGNOSTICAPP_PRODUCT_VERSION_H} -P "${CMAKE_SOURCE_DIR}/cmake/BuildCommit.cmake"
  BYPRODUCTS "${DIAGNOSTICAPP_PRODUCT_VERSION_H}" VERBATIM)
add_library(product_version INTERFACE)
target_include_directories(product_version INTERFACE "${CMAKE_BINARY_DIR}/product_version")
add_dependencies(product_version product_version_header)
