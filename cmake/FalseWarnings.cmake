# Warnings that a compiler gives falsely, each silenced here once, for the files named, with its
# reason; every other warning stays an error.

# diagnosticapp_gcc12_false_restrict(TARGET FILE...): FILEs of TARGET compiled without
# -Wrestrict by GCC 12. Its libstdc++, inlined at -O2 and above, makes some std::string appends
# (s += "x" + t, s += t.substr(...)) look like copies that overlap by exabytes at negative offsets
# (GCC bug 105329, fixed in GCC 13); none can overlap. Only when the file is compiled on its own:
# an option of its own would take it out of its unity batch and so move the other files between
# batches, and the batches have not given the warning.
function(diagnosticapp_gcc12_false_restrict target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT unity)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()
