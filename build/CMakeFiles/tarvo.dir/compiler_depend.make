# Empty compiler generated dependencies file for tarvo.
# This may be replaced when dependencies are built.
