# Empty compiler generated dependencies file for tarvo_unit_tests.
# This may be replaced when dependencies are built.
