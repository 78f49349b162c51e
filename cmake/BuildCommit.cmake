# Writes OUTPUT, a header for the version resource: the product version with the commit the
# sources come from, e.g. "1.0.0+1a2b3c4" (seven hex digits), or the bare VERSION outside a git
# checkout. Run at every build; OUTPUT changes only when the commit does, so the resource is
# compiled again only then.
# Usage: cmake -DSOURCE=DIR -DVERSION=X.Y.Z -DOUTPUT=FILE -P BuildCommit.cmake
find_package(Git QUIET)
set(product_version "${VERSION}")
if(GIT_EXECUTABLE)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE}" rev-parse --verify HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${commit}" 0 7 commit)
    set(product_version "${VERSION}+${commit}")
  endif()
endif()
file(WRITE "${OUTPUT}.new" "#define DIAGNOSTICAPP_PRODUCT_VERSION \"${product_version}\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
