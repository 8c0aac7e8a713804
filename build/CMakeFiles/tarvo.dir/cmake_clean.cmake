file(REMOVE_RECURSE
  "CMakeFiles/tarvo.dir/src/frontend/main.cpp.o"
  "CMakeFiles/tarvo.dir/src/frontend/main.cpp.o.d"
  "tarvo"
  "tarvo.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarvo.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
