# Empty dependencies file for tarvo_core.
# This may be replaced when dependencies are built.
