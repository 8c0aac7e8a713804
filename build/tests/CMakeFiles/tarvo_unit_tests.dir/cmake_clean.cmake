file(REMOVE_RECURSE
  "CMakeFiles/tarvo_unit_tests.dir/unit/smoke_test.cpp.o"
  "CMakeFiles/tarvo_unit_tests.dir/unit/smoke_test.cpp.o.d"
  "tarvo_unit_tests"
  "tarvo_unit_tests.pdb"
  "tarvo_unit_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarvo_unit_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
