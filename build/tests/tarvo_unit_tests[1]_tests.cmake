add_test([=[Smoke.StartSquares]=]  /work/main/build/tests/tarvo_unit_tests [==[--gtest_filter=Smoke.StartSquares]==] --gtest_also_run_disabled_tests)
set_tests_properties([=[Smoke.StartSquares]=]  PROPERTIES WORKING_DIRECTORY /work/main/build/tests SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==] TIMEOUT 600)
set(  tarvo_unit_tests_TESTS Smoke.StartSquares)
